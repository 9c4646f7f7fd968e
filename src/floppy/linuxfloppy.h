#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "floppy/channel.h"

namespace pk {

#ifdef __linux__

// The Linux floppy driver's block device (/dev/fd0). SetMediaType gives the driver the SAM
// format with the FDSETPRM request; then sector (c, h, s) is at DriveOffset(c, h, s) of the
// device. Whole tracks are read with one pread, sectors written one at a time with one pwrite
// each, straight to the disk (O_DIRECT where the device allows it), so that a failure is found at
// the sector that caused it. The device is opened exclusively (O_EXCL: not while it is mounted)
// on first use and closed by EndTransfer, so that a disk changed between transfers is noticed.
class LinuxFloppyChannel : public FloppyChannel {
 public:
  explicit LinuxFloppyChannel(std::string device);
  ~LinuxFloppyChannel() override;
  LinuxFloppyChannel(const LinuxFloppyChannel&) = delete;
  LinuxFloppyChannel& operator=(const LinuxFloppyChannel&) = delete;

  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) override;
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override;
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override;
  Outcome<> EndTransfer() override;

 private:
  // The steps below give false and leave why in m_reason; the requests turn that into a refusal.
  Outcome<> Result(bool ok) const;
  enum class Mode { Closed, Reading, Writing };
  bool Open(Mode mode);
  bool Close();
  bool Fail(int error);
  // Moves `length` bytes at byte `offset` of the drive with pread or pwrite (`move`), in as many
  // calls as the driver takes; false with the reason when one fails or the disk ends first.
  bool MoveAll(ssize_t (*move)(int, void*, std::size_t, off_t), std::uint8_t* bytes, std::size_t length, off_t offset);
  bool FailOpening(int error);

  std::string m_device;
  int m_fd = -1;
  Mode m_mode = Mode::Closed;
  std::string m_reason;
};

#endif  // __linux__

}  // namespace pk
