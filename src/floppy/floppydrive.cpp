#include "floppy/floppydrive.h"

#include <cstdlib>
#include <filesystem>

#include "floppy/imagefiledrive.h"
#include "image/imagefile.h"
#include "floppy/linuxfloppy.h"
#include "floppy/vwin32.h"

namespace pk {

namespace {

// A drive this program cannot reach; every request fails with the reason given.
class NoFloppyChannel : public FloppyChannel {
 public:
  explicit NoFloppyChannel(std::string reason) : m_reason(std::move(reason)) {}
  Outcome<> SetMediaType(std::uint8_t, std::uint8_t, std::uint8_t) override { return Refuse(m_reason); }
  Outcome<> ReadSectors(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t*, std::uint8_t,
                        std::uint8_t) override {
    return Refuse(m_reason);
  }
  Outcome<> WriteSectors(std::uint8_t, std::uint8_t, std::uint8_t, const std::uint8_t*, std::uint8_t,
                         std::uint8_t) override {
    return Refuse(m_reason);
  }

 private:
  std::string m_reason;
};

std::unique_ptr<FloppyChannel> SystemChannel([[maybe_unused]] const std::string& device) {
#if defined(__linux__)
  return std::make_unique<LinuxFloppyChannel>(device);
#elif defined(_WIN32)
  // VWIN32 reaches drive A: only; any other name is a mistyped image file more likely than not.
  if (device.size() == 2 && (device[0] == 'A' || device[0] == 'a') && device[1] == ':') return OpenVwin32Channel();
  return std::make_unique<NoFloppyChannel>(device + " is neither drive A: nor an image file");
#else
  return std::make_unique<NoFloppyChannel>("No floppy drive access on this system");
#endif
}

}  // namespace

Outcome<> CheckFloppyDevice(const std::string& device) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(device, error);
  // A path whose status can't be read passes here and is left to the channel that gets the
  // request.
  if (error) return Done();
  if (status.type() == std::filesystem::file_type::regular) {
    const std::uintmax_t size = std::filesystem::file_size(device, error);
    // A regular file must have exactly kImageSize bytes; if the size can't be read, it passes.
    if (!error && size != static_cast<std::uintmax_t>(kImageSize))
      return Refuse(device + " holds " + BytesText(size) + ": " + kDriveFileRule);
  }
  if (status.type() == std::filesystem::file_type::character)
    return Refuse(device + " is a character device: " + kDriveFileRule);
  return Done();
}

std::string FloppyDevicePath(const std::string& given, const char* environment) {
  // The given path wins over the environment, and the environment over the default; an empty
  // string counts as unset in both.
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
  if (const Outcome<> usable = CheckFloppyDevice(m_device); !usable) {
    // The refusing channel takes the image file's place, so the reference from an earlier call may
    // no longer be valid after this one.
    m_imageFile = std::make_unique<NoFloppyChannel>(usable.Message());
    return *m_imageFile;
  }
  std::error_code error;
  if (std::filesystem::is_regular_file(m_device, error)) {
    m_imageFile = std::make_unique<ImageFileDrive>(m_device);
    return *m_imageFile;
  }
  m_imageFile.reset();
  // Unlike the image channel, the system channel is made once, on first need, and kept for later
  // calls, even if an image file is used in between.
  if (!m_system) m_system = SystemChannel(m_device);
  return *m_system;
}

}  // namespace pk
