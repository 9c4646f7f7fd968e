#include "floppy/floppydrive.h"

#include <cstdlib>
#include <filesystem>

#include "floppy/imagefiledrive.h"
#include "floppy/linuxfloppy.h"
#include "floppy/vwin32.h"

namespace pk {

namespace {

#if !defined(__linux__) && !defined(_WIN32)
// A system whose raw floppy access this program does not know.
class NoFloppyChannel : public FloppyChannel {
 public:
  bool SetMediaType(std::uint8_t, std::uint8_t, std::uint8_t) override { return false; }
  bool ReadSectors(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t*, std::uint8_t, std::uint8_t) override {
    return false;
  }
  bool WriteSectors(std::uint8_t, std::uint8_t, std::uint8_t, const std::uint8_t*, std::uint8_t,
                    std::uint8_t) override {
    return false;
  }
  std::string FailureReason() const override { return "No floppy drive access on this system"; }
};
#endif

std::unique_ptr<FloppyChannel> SystemChannel([[maybe_unused]] const std::string& device) {
#if defined(__linux__)
  return std::make_unique<LinuxFloppyChannel>(device);
#elif defined(_WIN32)
  return OpenVwin32Channel();
#else
  return std::make_unique<NoFloppyChannel>();
#endif
}

}  // namespace

std::string FloppyDevicePath(const std::string& given, const char* environment) {
  if (!given.empty()) return given;
  if (environment && *environment) return environment;
  return kDefaultFloppyDevice;
}

std::string FloppyDevicePath(const std::string& given) {
  return FloppyDevicePath(given, std::getenv(kFloppyEnvironmentVariable));
}

FloppyDrive::FloppyDrive(std::string device) : m_device(std::move(device)) {}

FloppyDrive::~FloppyDrive() = default;

FloppyChannel& FloppyDrive::Channel() {
  std::error_code error;
  if (std::filesystem::is_regular_file(m_device, error)) {
    m_imageFile = std::make_unique<ImageFileDrive>(m_device);
    return *m_imageFile;
  }
  m_imageFile.reset();
  if (!m_system) m_system = SystemChannel(m_device);
  return *m_system;
}

}  // namespace pk
