// The VWIN32 channel bound to the real kernel32 calls, on the Windows this runs on. The device
// exists only on the Windows 9x family (platform id 1); everything newer, and Wine, is the NT
// family (platform id 2), where no device is ever opened and every request fails at once. The
// register blocks themselves are tested against the simulated BIOS in floppy_tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "floppy/vwin32.h"
#include "floppy/wholedisk.h"

namespace pk {
namespace {

// Counts the requests that reach the channel, and passes them on.
class CountingChannel : public FloppyChannel {
 public:
  explicit CountingChannel(FloppyChannel& inner) : m_inner(inner) {}
  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectors) override {
    ++requests;
    return m_inner.SetMediaType(drive, lastTrack, sectors);
  }
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override {
    ++requests;
    return m_inner.ReadSectors(drive, cylinder, head, buffer, count, firstSector);
  }
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override {
    ++requests;
    return m_inner.WriteSectors(drive, cylinder, head, buffer, count, firstSector);
  }
  int requests = 0;

 private:
  FloppyChannel& m_inner;
};

TEST(Vwin32System, TheNtFamilyOpensNoDeviceAndEveryOperationFailsAfterThreeAttempts) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(::GetVersionExA(&version));
  ASSERT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT)) << "a Windows 9x system?";

  auto system = OpenVwin32Channel();
  auto* channel = dynamic_cast<Vwin32Channel*>(system.get());
  ASSERT_NE(channel, nullptr);
  // The channel read the same record: platform id 2, not 1.
  EXPECT_TRUE(channel->CheckWinVersion(0, 0, 0, VER_PLATFORM_WIN32_NT));
  EXPECT_FALSE(channel->CheckWinVersion(0, 0, 0, kPlatformWin32Windows));

  CountingChannel counted(*channel);
  std::uint8_t buffer[10 * 512] = {};
  EXPECT_FALSE(SetMediaType(counted, 0, 79, 10));
  EXPECT_EQ(counted.requests, 3);
  EXPECT_FALSE(ReadSectors(counted, 1, 0, 0, buffer, 10, 1));
  EXPECT_EQ(counted.requests, 6);
  const Outcome<> written = WriteSectors(counted, 1, 0, 0, buffer, 1, 1);
  EXPECT_FALSE(written);
  EXPECT_EQ(counted.requests, 9);
  EXPECT_EQ(channel->VWin32Handle(), kInvalidDeviceHandle);
  EXPECT_NE(written.Message().find("VWIN32"), std::string::npos) << written.Message();

  // The block comes back as it went: nothing reached a device.
  RegisterBlock block{};
  SetRegister(block, dioc::kRegEAX, 0x0201);
  EXPECT_FALSE(channel->VWin32Call(VWIN32_DIOC_DOS_INT13, block));
  EXPECT_EQ(GetRegister(block, dioc::kRegEAX), 0x0201u);
  EXPECT_TRUE(channel->VWin32Call(0, block));
}

TEST(Vwin32System, AWholeDiskReadStopsAtTheFirstTrack) {
  auto system = OpenVwin32Channel();
  CountingChannel counted(*system);
  ImageBuffer image;
  std::fill_n(image.data(), kImageSize, 0x5A);
  TransferPlace resultAt;
  const Outcome<> result = ReadSamDisk(counted, image, {}, &resultAt);
  EXPECT_FALSE(bool(result));
  EXPECT_EQ(resultAt.cylinder, 0);
  EXPECT_EQ(resultAt.head, 0);
  EXPECT_EQ(counted.requests, 3 + 3);  // the media type's three attempts, then the first track's
  EXPECT_EQ(image[0], 0x5A);
}

}  // namespace
}  // namespace pk
