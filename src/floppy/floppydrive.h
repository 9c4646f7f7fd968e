#pragma once

#include <memory>
#include <string>

#include "floppy/channel.h"

namespace pk {

// The system's own drive when none is named: drive A: through the VWIN32 channel on Windows, the
// Linux floppy driver's first drive elsewhere. (A macro too, so that help texts can spell it.)
#ifdef _WIN32
#define PLATTERKIN_DEFAULT_FLOPPY "A:"
#else
#define PLATTERKIN_DEFAULT_FLOPPY "/dev/fd0"
#endif
inline constexpr const char* kDefaultFloppyDevice = PLATTERKIN_DEFAULT_FLOPPY;
inline constexpr const char* kFloppyEnvironmentVariable = "PLATTERKIN_FLOPPY";

// The device that floppy transfers use: `given` (from the command line) when not empty, else
// `environment` (the value of PLATTERKIN_FLOPPY, may be null) when not empty, else
// kDefaultFloppyDevice.
std::string FloppyDevicePath(const std::string& given, const char* environment);
// The same, reading PLATTERKIN_FLOPPY from this process's environment.
std::string FloppyDevicePath(const std::string& given = {});

// The drive that a device path names, kept for the run. At the start of each transfer it looks
// at the path again: a regular file is an image-file drive; anything else is the system's own
// floppy drive (the Linux floppy driver's block device at that path; on Windows, drive A:
// through VWIN32, for which the path must be "A:"), which reports the system's error when the
// path names nothing usable.
class FloppyDrive {
 public:
  explicit FloppyDrive(std::string device);
  virtual ~FloppyDrive();
  FloppyDrive(const FloppyDrive&) = delete;
  FloppyDrive& operator=(const FloppyDrive&) = delete;

  const std::string& Device() const { return m_device; }
  // The channel for the next transfer; valid until the next call.
  virtual FloppyChannel& Channel();

 private:
  std::string m_device;
  std::unique_ptr<FloppyChannel> m_imageFile;  // made for each transfer
  std::unique_ptr<FloppyChannel> m_system;     // made once: it may hold a device open for the run
};

}  // namespace pk
