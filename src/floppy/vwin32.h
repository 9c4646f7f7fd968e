#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "floppy/channel.h"

namespace pk {

// Windows 95, 98 and ME reach the floppy drive through the VWIN32 virtual device, which runs a
// BIOS INT 13h call for the program: the program fills a block of processor registers, hands it
// over with one device-control request and reads the BIOS's registers back from the same block.

// The device-control code for an INT 13h call (not in every SDK's headers).
inline constexpr std::uint32_t VWIN32_DIOC_DOS_INT13 = 4;

// The register block (DIOC_REGISTERS): seven little-endian 32-bit fields, 28 bytes.
namespace dioc {
inline constexpr int kRegEBX = 0;     // +0  buffer address for reads and writes
inline constexpr int kRegEDX = 4;     // +4  DH head, DL drive
inline constexpr int kRegECX = 8;     // +8  CH cylinder or last track, CL sector or sectors per track
inline constexpr int kRegEAX = 12;    // +12 AH function (in) and status (out), AL count
inline constexpr int kRegEDI = 16;    // +16
inline constexpr int kRegESI = 20;    // +20
inline constexpr int kRegFlags = 24;  // +24 bit 0: carry, set by the BIOS on failure
inline constexpr int kSize = 28;
inline constexpr std::uint32_t kCarry = 0x1;
}  // namespace dioc
using RegisterBlock = std::array<std::uint8_t, dioc::kSize>;

std::uint32_t GetRegister(const RegisterBlock& block, int offset);
void SetRegister(RegisterBlock& block, int offset, std::uint32_t value);

// The fields of the system's version record (OSVERSIONINFOA) that the channel reads; the record
// is filled once, at start-up, with its size field set to 148.
struct OsVersionRecord {
  std::uint32_t dwOSVersionInfoSize = 148;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
};
// VER_PLATFORM_WIN32_WINDOWS: the Windows 9x family. (Named apart from the SDK macros.)
inline constexpr std::uint32_t kPlatformWin32Windows = 1;

// A kernel handle, as the system's HANDLE value.
using DeviceHandle = std::uintptr_t;
inline constexpr DeviceHandle kInvalidDeviceHandle = ~DeviceHandle{0};  // INVALID_HANDLE_VALUE

// The kernel services the channel calls, so that a simulated BIOS can stand behind them.
class Vwin32Kernel {
 public:
  virtual ~Vwin32Kernel() = default;
  // CreateFileA with no security attributes and no template file; kInvalidDeviceHandle on failure.
  virtual DeviceHandle OpenDevice(const char* name, std::uint32_t access, std::uint32_t share,
                                  std::uint32_t disposition, std::uint32_t flags) = 0;
  // DeviceIoControl with no overlapped structure; false when it returned zero.
  virtual bool ControlDevice(DeviceHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                             std::uint32_t outSize, std::uint32_t* returned) = 0;
  // CloseHandle.
  virtual bool CloseDevice(DeviceHandle handle) = 0;
  // The flat 32-bit address under which the BIOS call sees this memory.
  virtual std::uint32_t FlatAddress(const void* memory) = 0;
};

inline constexpr const char* kVwin32DeviceName = "\\\\.\\VWIN32";
inline constexpr std::uint32_t kFileFlagDeleteOnClose = 0x04000000;  // FILE_FLAG_DELETE_ON_CLOSE

// The VWIN32 channel: each request opens the device if it is not open yet (only on the Windows
// 9x family; a failed open is tried again by the next request) and keeps it open until the
// channel ends. One attempt per call; the BIOS's answer decides: AH = 0 for the media type, a
// clear carry for reading and writing.
class Vwin32Channel : public FloppyChannel {
 public:
  Vwin32Channel(Vwin32Kernel& kernel, const OsVersionRecord& version);
  ~Vwin32Channel() override;
  Vwin32Channel(const Vwin32Channel&) = delete;
  Vwin32Channel& operator=(const Vwin32Channel&) = delete;

  // True when the version record is at least major.minor.build (each field compared by itself,
  // the build number's low 16 bits) and its platform id is `platform`.
  bool CheckWinVersion(std::uint32_t major, std::uint32_t minor, std::uint16_t build, std::uint32_t platform) const;
  // Hands the block to the device with this control code; true when the request was carried out
  // (else the next request's refusal says why). Code 0 closes the device instead and gives true.
  bool VWin32Call(std::uint32_t code, RegisterBlock& block);
  DeviceHandle VWin32Handle() const { return m_handle; }

  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) override;
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override;
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override;

 private:
  bool OpenDevice();
  Outcome<> Transfer(std::uint8_t function, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector);

  Vwin32Kernel& m_kernel;
  OsVersionRecord m_version;
  DeviceHandle m_handle = kInvalidDeviceHandle;
  std::string m_reason;  // why the last VWin32Call that failed did
};

// What an INT 13h diskette status byte (AH after a failed call) means.
std::string BiosStatusText(std::uint8_t status);

#ifdef _WIN32
// Drive A: through the system's own VWIN32 device, its version record read now.
std::unique_ptr<FloppyChannel> OpenVwin32Channel();
#endif

}  // namespace pk
