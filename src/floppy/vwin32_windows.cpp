// The VWIN32 channel's binding to the real kernel32 calls. Built on Windows only.
#ifdef _WIN32

#include <windows.h>
#include <winioctl.h>

#include "floppy/vwin32.h"

namespace pk {

namespace {

class Win32Kernel final : public Vwin32Kernel {
 public:
  DeviceHandle OpenDevice(const char* name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                          std::uint32_t flags) override {
    HANDLE handle = ::CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kInvalidDeviceHandle;
    return reinterpret_cast<DeviceHandle>(handle);
  }

  bool ControlDevice(DeviceHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* returned) override {
    DWORD count = 0;
    const BOOL done =
        ::DeviceIoControl(reinterpret_cast<HANDLE>(handle), code, in, inSize, out, outSize, &count, nullptr);
    if (returned) *returned = count;
    return done != 0;
  }

  bool CloseDevice(DeviceHandle handle) override { return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0; }

  // On the Windows 9x family a pointer is the flat 32-bit address itself. (A 64-bit build runs
  // only on the NT family, which never opens the device.)
  std::uint32_t FlatAddress(const void* memory) override {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(memory));
  }
};

OsVersionRecord ReadVersionRecord() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = 148;
  OsVersionRecord record;
  if (::GetVersionExA(&info)) {
    record.dwOSVersionInfoSize = info.dwOSVersionInfoSize;
    record.dwMajorVersion = info.dwMajorVersion;
    record.dwMinorVersion = info.dwMinorVersion;
    record.dwBuildNumber = info.dwBuildNumber;
    record.dwPlatformId = info.dwPlatformId;
  }
  return record;
}

// The kernel binding is a base constructed before the channel and destroyed after it, so that
// the channel's closing request still finds it.
struct KernelHolder {
  Win32Kernel kernel;
};

class SystemVwin32Channel final : private KernelHolder, public Vwin32Channel {
 public:
  SystemVwin32Channel() : KernelHolder(), Vwin32Channel(kernel, ReadVersionRecord()) {}
};

}  // namespace

std::unique_ptr<FloppyChannel> OpenVwin32Channel() {
  return std::make_unique<SystemVwin32Channel>();
}

}  // namespace pk

#endif  // _WIN32
