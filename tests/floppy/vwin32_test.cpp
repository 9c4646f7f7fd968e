// The VWIN32 channel against a simulated INT 13h BIOS: the register block, the success rules,
// opening and closing the device, the version check and the retries of the sector operations.
#include "floppy/vwin32.h"

#include <gtest/gtest.h>

#include <numeric>

#include "floppy/wholedisk.h"
#include "simbios.h"

namespace pk {
namespace {

using test::SimulatedBios;

OsVersionRecord Windows98() {
  OsVersionRecord v;
  v.dwMajorVersion = 4;
  v.dwMinorVersion = 10;
  v.dwBuildNumber = 0x040A0998;  // 4.10.2222 with the version in the high word, as 9x reports it
  // Platform 1 is the Windows 9x family, the one on which the channel opens its device.
  v.dwPlatformId = 1;
  return v;
}

OsVersionRecord WindowsXp() {
  OsVersionRecord v;
  v.dwMajorVersion = 5;
  v.dwMinorVersion = 1;
  v.dwBuildNumber = 2600;
  // Platform 2 is the NT family; the tests use it to make the channel refuse.
  v.dwPlatformId = 2;
  return v;
}

// The member order matters: the channel closes its device through the BIOS object when it is
// destroyed, so that object must be declared first to outlive it. The mapping holds a raw pointer
// into the memory vector, which therefore must not be resized.
struct Bench {
  SimulatedBios bios;
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(819200);
  Vwin32Channel channel{bios, Windows98()};
  Bench() { bios.Map(memory.data(), memory.size()); }
};

TEST(Vwin32, RegisterBlockIsSevenLittleEndianFieldsInTheInterfaceOrder) {
  RegisterBlock block{};
  // The lowest byte is stored first, so 0x11223344 puts 0x44 at byte 0 and 0x11 at byte 3. The
  // flags are the seventh field and start at byte 24.
  SetRegister(block, dioc::kRegEBX, 0x11223344);
  SetRegister(block, dioc::kRegFlags, 0xA1B2C3D4);
  EXPECT_EQ(block.size(), 28u);
  EXPECT_EQ(block[0], 0x44);
  EXPECT_EQ(block[3], 0x11);
  EXPECT_EQ(block[24], 0xD4);
  EXPECT_EQ(block[27], 0xA1);
  EXPECT_EQ(GetRegister(block, dioc::kRegFlags), 0xA1B2C3D4u);
  // The device reads the fields by position, so their order is fixed: EBX sits at 0, EDX at 4 and
  // so on up to the flags at 24.
  const int order[] = {dioc::kRegEBX, dioc::kRegEDX, dioc::kRegECX,  dioc::kRegEAX,
                       dioc::kRegEDI, dioc::kRegESI, dioc::kRegFlags};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(order[i], 4 * i);
}

TEST(Vwin32, SetMediaTypeFillsAhCxAndDl) {
  Bench b;
  ASSERT_TRUE(SetMediaType(b.channel, 0, 79, 10));
  ASSERT_EQ(b.bios.calls.size(), 1u);
  const auto& in = b.bios.calls[0].in;
  EXPECT_EQ(b.bios.calls[0].code, 4u);
  // AH holds function 18h and AL stays zero.
  EXPECT_EQ(GetRegister(in, dioc::kRegEAX), 0x1800u);
  // CH is the last cylinder, 79 or 0x4F, and CL the sectors per track, 10 or 0x0A.
  EXPECT_EQ(GetRegister(in, dioc::kRegECX), 0x4F0Au);
  EXPECT_EQ(GetRegister(in, dioc::kRegEDX), 0u);
  // No input in EBX, EDI, ESI or the flags.
  EXPECT_EQ(GetRegister(in, dioc::kRegEBX), 0u);
  EXPECT_EQ(GetRegister(in, dioc::kRegEDI), 0u);
  EXPECT_EQ(GetRegister(in, dioc::kRegESI), 0u);
  EXPECT_EQ(GetRegister(in, dioc::kRegFlags), 0u);
  EXPECT_TRUE(b.bios.problems.empty());
}

TEST(Vwin32, ReadAndWriteRequestsCarryTheirRegisters) {
  Bench b;
  // The disk gets a counting pattern because the buffer starts out zeroed; a read that moved
  // nothing would otherwise still compare equal.
  std::iota(b.bios.disk.begin(), b.bios.disk.end(), 0);
  std::uint8_t* buffer = b.memory.data() + 5120;
  // The arguments after the channel are drive, cylinder, head, buffer, sector count and first
  // sector.
  ASSERT_TRUE(ReadSectors(b.channel, 1, 37, 1, buffer, 10, 1));
  ASSERT_TRUE(WriteSectors(b.channel, 1, 12, 0, buffer + 512, 1, 7));
  ASSERT_EQ(b.bios.calls.size(), 2u);

  const auto& read = b.bios.calls[0].in;
  // AH is the function, 02h for a read, and AL the count of 10 sectors.
  EXPECT_EQ(GetRegister(read, dioc::kRegEAX), 0x020Au);
  EXPECT_EQ(GetRegister(read, dioc::kRegECX), 37u * 256 + 1);
  // DH carries head 1. DL is 0, as drive 1 of the caller is the first BIOS drive.
  EXPECT_EQ(GetRegister(read, dioc::kRegEDX), 0x0100u);
  // The buffer travels as a flat address, so its offset of 5120 in the mapped memory has to show
  // up unchanged above the base.
  EXPECT_EQ(GetRegister(read, dioc::kRegEBX), SimulatedBios::kFlatBase + 5120);
  EXPECT_TRUE(std::equal(buffer, buffer + 5120, b.bios.Sector(37, 1, 1)));

  const auto& write = b.bios.calls[1].in;
  EXPECT_EQ(GetRegister(write, dioc::kRegEAX), 0x0301u);
  EXPECT_EQ(GetRegister(write, dioc::kRegECX), 12u * 256 + 7);
  EXPECT_EQ(GetRegister(write, dioc::kRegEDX), 0x0000u);
  EXPECT_EQ(GetRegister(write, dioc::kRegEBX), SimulatedBios::kFlatBase + 5120 + 512);
  EXPECT_TRUE(std::equal(buffer + 512, buffer + 1024, b.bios.Sector(12, 0, 7)));
  EXPECT_TRUE(b.bios.problems.empty());
}

TEST(Vwin32, DrivesOneAndZeroBothAddressBiosDriveZero) {
  const struct {
    std::uint8_t drive;
    std::uint8_t dl;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.drive));
    Bench b;
    // The results are dropped on purpose: the simulation has no second drive and refuses those
    // calls, but it still records the DL they carried.
    static_cast<void>(SetMediaType(b.channel, c.drive, 79, 10));
    static_cast<void>(ReadSectors(b.channel, c.drive, 0, 0, b.memory.data(), 10, 1));
    static_cast<void>(WriteSectors(b.channel, c.drive, 0, 0, b.memory.data(), 1, 1));
    // Without this check, a channel that sent nothing would pass the loop below.
    ASSERT_FALSE(b.bios.calls.empty());
    for (const auto& call : b.bios.calls) EXPECT_EQ(call.Dl(), c.dl);
  }
}

// Each operation's result follows one field alone: AH for the media type, carry for the rest.
TEST(Vwin32, SuccessIsAhForTheMediaTypeAndCarryForReadAndWrite) {
  const struct {
    std::uint8_t function;
    std::uint8_t status;
    bool carry;
    bool expected;
  } cases[] = {
      {0x18, 0x00, true, true},  {0x18, 0x0C, false, false}, {0x18, 0x80, true, false}, {0x02, 0x10, false, true},
      {0x02, 0x00, true, false}, {0x02, 0x10, true, false},  {0x03, 0x03, false, true}, {0x03, 0x00, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.function) << " AH=" << int(c.status) << " CF=" << c.carry);
    Bench b;
    // The same answer on every attempt.
    b.bios.faults.push_back({c.function, c.function == 0x18 ? 79 : 3, 0, 0, 3, c.status, c.carry});
    bool result = false;
    // A fault applies only to its own function and track, so these calls must stay on cylinder 79
    // for the media type and on cylinder 3, head 0 for the transfers.
    if (c.function == 0x18) result = bool(SetMediaType(b.channel, 0, 79, 10));
    if (c.function == 0x02) result = bool(ReadSectors(b.channel, 1, 3, 0, b.memory.data(), 10, 1));
    if (c.function == 0x03) result = bool(WriteSectors(b.channel, 1, 3, 0, b.memory.data(), 1, 1));
    EXPECT_EQ(result, c.expected);
    // A success ends after one call, while a failure uses up all three attempts.
    EXPECT_EQ(b.bios.calls.size(), c.expected ? 1u : 3u);
  }
}

TEST(Vwin32, TwoFailuresThenASuccessGiveTrue) {
  Bench b;
  // The fault covers two calls, so the third and last attempt gets through.
  b.bios.faults.push_back({0x02, 5, 1, 0, 2, 0x10, true});
  // The marker byte shows that the data of the successful attempt reached the buffer, which starts
  // as zeros.
  b.bios.Sector(5, 1, 1)[0] = 0xAB;
  EXPECT_TRUE(ReadSectors(b.channel, 1, 5, 1, b.memory.data(), 10, 1));
  EXPECT_EQ(b.bios.calls.size(), 3u);
  EXPECT_EQ(b.memory[0], 0xAB);
}

TEST(Vwin32, ThreeFailuresGiveFalseWithTheBiosReason) {
  Bench b;
  // The fault is used up after three calls, exactly the attempts of one write, which leaves the
  // BIOS healthy for the write at the end.
  b.bios.faults.push_back({0x03, 5, 1, 4, 3, 0x03, true});
  const Outcome<> written = WriteSectors(b.channel, 1, 5, 1, b.memory.data(), 1, 4);
  EXPECT_FALSE(written);
  EXPECT_EQ(b.bios.calls.size(), 3u);
  EXPECT_EQ(written.Message(), "The disk is write-protected");
  // A fourth request finds the BIOS well again: nothing of the failure stays behind.
  EXPECT_TRUE(WriteSectors(b.channel, 1, 5, 1, b.memory.data(), 1, 4));
}

TEST(Vwin32, DeviceOpensOnTheFirstRequestAndStaysOpenAcrossTransfers) {
  SimulatedBios bios;
  ImageBuffer image;
  // The image itself is the mapped memory, since a transfer to or from any other address would be
  // recorded as a problem.
  bios.Map(image.data(), kImageSize);
  Vwin32Channel channel(bios, Windows98());
  // Creating the channel opens nothing; the handle stays invalid until a request needs the device.
  EXPECT_EQ(channel.VWin32Handle(), kInvalidDeviceHandle);
  EXPECT_TRUE(bios.opens.empty());
  ASSERT_TRUE(ReadSamDisk(channel, image));
  ASSERT_TRUE(WriteSamDisk(channel, image));
  // Two whole-disk transfers share a single open.
  ASSERT_EQ(bios.opens.size(), 1u);
  EXPECT_EQ(bios.opens[0].name, "\\\\.\\VWIN32");
  EXPECT_EQ(bios.opens[0].access, 0u);
  EXPECT_EQ(bios.opens[0].share, 0u);
  EXPECT_EQ(bios.opens[0].disposition, 0u);
  EXPECT_EQ(bios.opens[0].flags, 0x04000000u);  // FILE_FLAG_DELETE_ON_CLOSE
  EXPECT_EQ(channel.VWin32Handle(), SimulatedBios::kHandle);
  EXPECT_TRUE(bios.closes.empty());
  EXPECT_TRUE(bios.problems.empty());
}

TEST(Vwin32, ControlCodeZeroClosesTheDevice) {
  Bench b;
  RegisterBlock block{};
  EXPECT_TRUE(b.channel.VWin32Call(0, block));  // closed already: nothing to do
  EXPECT_TRUE(b.bios.closes.empty());
  ASSERT_TRUE(SetMediaType(b.channel, 0, 79, 10));
  EXPECT_TRUE(b.channel.VWin32Call(0, block));
  // The second code 0 finds an open device and closes it exactly once, with the handle the open
  // returned.
  EXPECT_EQ(b.bios.closes, std::vector<DeviceHandle>{SimulatedBios::kHandle});
  EXPECT_EQ(b.channel.VWin32Handle(), kInvalidDeviceHandle);
  EXPECT_TRUE(b.bios.calls.size() == 1u);  // code 0 reaches no BIOS
  // The next request opens it again.
  ASSERT_TRUE(SetMediaType(b.channel, 0, 79, 10));
  EXPECT_EQ(b.bios.opens.size(), 2u);
  // The simulation notes a second open without a close between, so an empty list shows that opens
  // and closes were paired.
  EXPECT_TRUE(b.bios.problems.empty());
}

TEST(Vwin32, TheChannelsEndClosesAnOpenDevice) {
  SimulatedBios bios;
  { Vwin32Channel unused(bios, Windows98()); }
  // A channel that made no request has no handle to close.
  EXPECT_TRUE(bios.closes.empty());
  {
    Vwin32Channel channel(bios, Windows98());
    // The request is made only to get the device opened; the inner scope then ends the channel
    // while the BIOS object is still there to record the close.
    static_cast<void>(SetMediaType(channel, 0, 79, 10));
  }
  EXPECT_EQ(bios.closes, std::vector<DeviceHandle>{SimulatedBios::kHandle});
}

TEST(Vwin32, EveryAttemptTriesAgainToOpenADeviceThatFailedToOpen) {
  Bench b;
  // The first read uses three of the four failing opens, one for each attempt, and leaves one for
  // the second read.
  b.bios.failOpens = 4;
  const Outcome<> read = ReadSectors(b.channel, 1, 0, 0, b.memory.data(), 10, 1);
  EXPECT_FALSE(read);
  EXPECT_EQ(b.bios.opens.size(), 3u);
  // An attempt without an open device never gets as far as the BIOS.
  EXPECT_TRUE(b.bios.calls.empty());
  EXPECT_EQ(read.Message(), "The VWIN32 device cannot be opened");
  // Open number 4 fails too, number 5 works: the second attempt reads.
  EXPECT_TRUE(ReadSectors(b.channel, 1, 0, 0, b.memory.data(), 10, 1));
  EXPECT_EQ(b.bios.opens.size(), 5u);
  EXPECT_EQ(b.bios.calls.size(), 1u);
}

TEST(Vwin32, ARefusedDeviceRequestIsRetriedLikeABiosFailure) {
  Bench b;
  // Refused requests are turned away before they are recorded, so of the three attempts only the
  // last appears among the calls.
  b.bios.failControls = 2;
  EXPECT_TRUE(WriteSectors(b.channel, 1, 0, 0, b.memory.data(), 1, 1));
  EXPECT_EQ(b.bios.opens.size(), 1u);  // the device stayed open
  EXPECT_EQ(b.bios.calls.size(), 1u);
  b.bios.failControls = 3;
  EXPECT_FALSE(SetMediaType(b.channel, 0, 79, 10));
  // All three attempts were refused, so the count still stands at the one call of the write above.
  EXPECT_EQ(b.bios.calls.size(), 1u);
}

// The Windows NT family has no VWIN32: no device is opened, each attempt fails at once.
TEST(Vwin32, OnASystemOutsideThe9xFamilyEveryOperationFailsWithoutOpening) {
  SimulatedBios bios;
  std::vector<std::uint8_t> memory(5120);
  bios.Map(memory.data(), memory.size());
  Vwin32Channel channel(bios, WindowsXp());
  EXPECT_FALSE(SetMediaType(channel, 0, 79, 10));
  EXPECT_FALSE(ReadSectors(channel, 1, 0, 0, memory.data(), 10, 1));
  const Outcome<> written = WriteSectors(channel, 1, 0, 0, memory.data(), 1, 1);
  EXPECT_FALSE(written);
  EXPECT_TRUE(bios.opens.empty());
  EXPECT_TRUE(bios.calls.empty());
  EXPECT_NE(written.Message().find("VWIN32"), std::string::npos);

  // This image is not mapped, which does not matter because no request gets as far as a buffer
  // address.
  ImageBuffer image;
  TransferPlace readAt;
  const Outcome<> read = ReadSamDisk(channel, image, {}, &readAt);
  EXPECT_FALSE(bool(read));
  // The whole-disk read gives up on the very first track and reports that place.
  EXPECT_EQ(readAt.cylinder, 0);
  EXPECT_EQ(readAt.head, 0);
}

TEST(Vwin32, CheckWinVersionComparesEachFieldByItself) {
  OsVersionRecord v;
  v.dwMajorVersion = 4;
  v.dwMinorVersion = 10;
  v.dwBuildNumber = 0x040A0998;  // low word 2456
  v.dwPlatformId = 1;
  SimulatedBios bios;
  Vwin32Channel channel(bios, v);
  // Major, minor and build are each a minimum, and the platform must match exactly. Since no field
  // outweighs another, 3.90 fails against version 4.10: the major number is high enough, but minor
  // 10 is below 90. Build 2457 fails because only the low word, 2456, is compared; the full number
  // would be far larger.
  const struct {
    std::uint32_t major, minor;
    std::uint16_t build;
    std::uint32_t platform;
    bool expected;
  } cases[] = {
      {0, 0, 0, 1, true},   {4, 10, 2456, 1, true}, {5, 0, 0, 1, false},
      {4, 11, 0, 1, false}, {3, 90, 0, 1, false},   {0, 0, 2457, 1, false},
      {0, 0, 0, 2, false},  {0, 0, 0, 0, false},    {0, 0, 0x0998, 1, true},  // only the low 16 bits of the build count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.build << " on " << c.platform);
    EXPECT_EQ(channel.CheckWinVersion(c.major, c.minor, c.build, c.platform), c.expected);
  }
}

TEST(Vwin32, BiosStatusBytesAreExplained) {
  EXPECT_EQ(BiosStatusText(0x80), "The drive is not ready (no disk?)");
  EXPECT_EQ(BiosStatusText(0x10), "Data error (bad CRC)");
  // A status without a text of its own is shown as its hexadecimal value.
  EXPECT_EQ(BiosStatusText(0x77), "Disk error 77h");
}

}  // namespace
}  // namespace pk
