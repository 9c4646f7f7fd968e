#pragma once

#include <memory>
#include <string>

#include "floppy/channel.h"

namespace pk {

inline constexpr const char* kDefaultFloppyDevice = "/dev/fd0";
inline constexpr const char* kFloppyEnvironmentVariable = "PLATTERKIN_FLOPPY";

// The device that floppy transfers use: `given` (from the command line) when not empty, else
// `environment` (the value of PLATTERKIN_FLOPPY, may be null) when not empty, else /dev/fd0.
std::string FloppyDevicePath(const std::string& given, const char* environment);
// The same, reading PLATTERKIN_FLOPPY from this process's environment.
std::string FloppyDevicePath(const std::string& given = {});

// The drive that a device path names, kept for the run. At the start of each transfer it looks
// at the path again: a regular file is an image-file drive; anything else is the system's own
// floppy drive (the Linux floppy driver's block device at that path; on Windows, drive A:
// through VWIN32), which reports the system's error when the path names nothing usable.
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
