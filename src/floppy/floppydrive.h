#pragma once

#include <memory>
#include <string>

#include "base/outcome.h"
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

// What a file standing in for a drive must be, for the messages that refuse one.
inline constexpr char kDriveFileRule[] =
    "a drive file must be an 819,200-byte image file in DSK order, or a block device";

// Whether the path can stand for a drive: refused when it names a regular file of any other size
// than the disk's (an emulator's EDSK or SAD file would be read as garbage and written over), or a
// character device (/dev/zero would read as an empty disk), saying what it is and what a drive
// file must be. A path that names nothing, or a block device, is left to the system's drive,
// which says why it cannot go on. The message is the host's text: the path as it was given.
Outcome<> CheckFloppyDevice(const std::string& device);

// The drive that a device path names, kept for the run. At the start of each transfer it looks
// at the path again: a regular file is an image-file drive; anything else is the system's own
// floppy drive (the Linux floppy driver's block device at that path; on Windows, drive A:
// through VWIN32, for which the path must be "A:"), which reports the system's error when the
// path names nothing usable. A path CheckFloppyDevice refuses gives a channel that fails every
// request with that refusal, before anything is read or written.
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
