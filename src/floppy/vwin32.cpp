/*
 * Turns sector requests into INT 13h register blocks and hands them to the VWIN32 device through
 * the kernel interface. Each request fills a zeroed block, and VWin32Call opens the device if need
 * be and sends the block, which comes back holding the BIOS's registers. Two kinds of failure stay
 * apart: when the request never ran, the refusal carries m_reason; when the BIOS ran it and
 * failed, BiosStatusText words the status in AH. The handle is shared by all requests and closed
 * by the destructor.
 */
#include "floppy/vwin32.h"

#include <cstdio>

namespace pk {

namespace {

// INT 13h diskette functions (AH).
constexpr std::uint8_t kReadSectors = 0x02;
constexpr std::uint8_t kWriteSectors = 0x03;
constexpr std::uint8_t kSetMediaType = 0x18;

// AH is bits 8 to 15 of EAX: a returned EAX of 0x0600 gives status 0x06.
std::uint8_t ReturnedAh(const RegisterBlock& block) {
  return static_cast<std::uint8_t>((GetRegister(block, dioc::kRegEAX) >> 8) & 0xFF);
}

}  // namespace

// Each byte is widened to 32 unsigned bits before its shift, since a top byte of 0x80 or more
// shifted by 24 as an int would reach the sign bit. The offset must be at most 24, so that four
// bytes fit in the block.
std::uint32_t GetRegister(const RegisterBlock& block, int offset) {
  const auto at = static_cast<std::size_t>(offset);
  return static_cast<std::uint32_t>(block[at]) | (static_cast<std::uint32_t>(block[at + 1]) << 8) |
         (static_cast<std::uint32_t>(block[at + 2]) << 16) | (static_cast<std::uint32_t>(block[at + 3]) << 24);
}

// Lowest byte first, whatever the host's own byte order: 0x0201 at kRegEAX puts 0x01 in byte 12
// (AL), 0x02 in byte 13 (AH) and zeros in bytes 14 and 15.
void SetRegister(RegisterBlock& block, int offset, std::uint32_t value) {
  const auto at = static_cast<std::size_t>(offset);
  for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

Vwin32Channel::Vwin32Channel(Vwin32Kernel& kernel, const OsVersionRecord& version)
    : m_kernel(kernel), m_version(version) {}

Vwin32Channel::~Vwin32Channel() {
  // The finalization step: control code 0 closes the device if it is open.
  RegisterBlock block{};
  // Uses m_kernel, so the kernel object must outlive the channel.
  VWin32Call(0, block);
}

bool Vwin32Channel::CheckWinVersion(std::uint32_t major, std::uint32_t minor, std::uint16_t build,
                                    std::uint32_t platform) const {
  return m_version.dwMajorVersion >= major && m_version.dwMinorVersion >= minor &&
         static_cast<std::uint16_t>(m_version.dwBuildNumber & 0xFFFF) >= build && m_version.dwPlatformId == platform;
}

bool Vwin32Channel::OpenDevice() {
  if (m_handle != kInvalidDeviceHandle) return true;
  // Only the platform id decides: the device exists on the Windows 9x family alone.
  if (!CheckWinVersion(0, 0, 0, kPlatformWin32Windows)) {
    m_reason = "This version of Windows has no VWIN32 device for the floppy drive";
    return false;
  }
  const DeviceHandle handle = m_kernel.OpenDevice(kVwin32DeviceName, 0, 0, 0, kFileFlagDeleteOnClose);
  if (handle == kInvalidDeviceHandle) {
    m_reason = "The VWIN32 device cannot be opened";
    return false;
  }
  m_handle = handle;
  return true;
}

bool Vwin32Channel::VWin32Call(std::uint32_t code, RegisterBlock& block) {
  if (code == 0) {
    // With no device open this does nothing, so closing twice is harmless.
    if (m_handle != kInvalidDeviceHandle) m_kernel.CloseDevice(m_handle);
    m_handle = kInvalidDeviceHandle;
    return true;
  }
  if (!OpenDevice()) return false;
  std::uint32_t returned = 0;  // not used
  // The block is both input and output: the answer replaces the registers the caller set, so a
  // block must be filled again before it is sent again. True means only that the device took the
  // request; the caller still has to check what the BIOS reported.
  if (!m_kernel.ControlDevice(m_handle, code, block.data(), dioc::kSize, block.data(), dioc::kSize, &returned)) {
    m_reason = "The VWIN32 device did not carry out the request";
    return false;
  }
  return true;
}

Outcome<> Vwin32Channel::SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) {
  RegisterBlock block{};
  SetRegister(block, dioc::kRegEAX, std::uint32_t{kSetMediaType} << 8);
  // For last track 79 and 10 sectors this is 79 * 256 + 10 = 0x4F0A: CH 0x4F, CL 0x0A.
  SetRegister(block, dioc::kRegECX, std::uint32_t{lastTrack} * 256 + sectorsPerTrack);
  SetRegister(block, dioc::kRegEDX, drive);
  if (!VWin32Call(VWIN32_DIOC_DOS_INT13, block)) return Refuse(m_reason);
  // This function reports by its status byte alone.
  const std::uint8_t status = ReturnedAh(block);
  if (status != 0) return Refuse(BiosStatusText(status));
  return Done();
}

// Shared by reading and writing, which differ only in the function number. The buffer is const
// because only its address is used here; on a read the BIOS fills the memory behind it, so it must
// have room for `count` sectors.
Outcome<> Vwin32Channel::Transfer(std::uint8_t function, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                             const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  RegisterBlock block{};
  // Cylinders stay below 256, so CL holds the sector number alone (no high cylinder bits).
  SetRegister(block, dioc::kRegEAX, (std::uint32_t{function} << 8) + count);
  SetRegister(block, dioc::kRegECX, std::uint32_t{cylinder} * 256 + firstSector);
  // Head 1 on BIOS drive 0 gives 0x0100: DH 1, DL 0.
  SetRegister(block, dioc::kRegEDX, std::uint32_t{head} * 256 + drive);
  SetRegister(block, dioc::kRegEBX, m_kernel.FlatAddress(buffer));
  if (!VWin32Call(VWIN32_DIOC_DOS_INT13, block)) return Refuse(m_reason);
  // Reading and writing report by the carry flag alone; AH only explains a failure.
  if ((GetRegister(block, dioc::kRegFlags) & dioc::kCarry) == 0) return Done();
  return Refuse(BiosStatusText(ReturnedAh(block)));
}

Outcome<> Vwin32Channel::ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                                std::uint8_t count, std::uint8_t firstSector) {
  return Transfer(kReadSectors, drive, cylinder, head, buffer, count, firstSector);
}

Outcome<> Vwin32Channel::WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                                 const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  return Transfer(kWriteSectors, drive, cylinder, head, buffer, count, firstSector);
}

std::string BiosStatusText(std::uint8_t status) {
  switch (status) {
    case 0x01:
      return "Bad request to the disk service";
    case 0x02:
      return "Address mark not found";
    case 0x03:
      return "The disk is write-protected";
    case 0x04:
      return "Sector not found";
    case 0x06:
      return "The disk was changed";
    case 0x08:
      return "DMA overrun";
    case 0x09:
      return "DMA transfer across a 64K boundary";
    case 0x0C:
      return "Unsupported disk format";
    case 0x10:
      return "Data error (bad CRC)";
    case 0x20:
      return "Disk controller failure";
    case 0x40:
      return "Seek failed";
    case 0x80:
      return "The drive is not ready (no disk?)";
    default: {
      char text[48];
      // A status without a text of its own shows its number: 0x07 gives "Disk error 07h", well
      // within the 48 bytes.
      std::snprintf(text, sizeof text, "Disk error %02Xh", status);
      return text;
    }
  }
}

}  // namespace pk
