#pragma once

#include <cstdio>
#include <string>

#include "floppy/channel.h"

namespace pk {

// A regular file standing in for a drive: the disk's 819,200 bytes with the tracks interleaved by
// side (DSK order), sector (c, h, s) at DriveOffset(c, h, s). Like a disk it never grows: a
// request that reaches past the end of a shorter file fails. Opened on first use, closed by
// EndTransfer.
class ImageFileDrive : public FloppyChannel {
 public:
  explicit ImageFileDrive(std::string path);
  ~ImageFileDrive() override;
  ImageFileDrive(const ImageFileDrive&) = delete;
  ImageFileDrive& operator=(const ImageFileDrive&) = delete;

  // A file has no format to set.
  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) override;
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override;
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override;
  Outcome<> EndTransfer() override;

 private:
  // The steps below give false and leave why in m_reason; the requests turn that into a refusal.
  Outcome<> Result(bool ok) const;
  bool Open(bool forWriting);
  bool Close();
  bool Reach(long offset, long length);
  bool Fail(const char* fallback);

  std::string m_path;
  std::FILE* m_file = nullptr;
  bool m_writing = false;
  long m_size = 0;
  std::string m_reason;
};

}  // namespace pk
