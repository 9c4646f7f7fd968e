/*
 * Serves sector requests from a regular file through one stdio stream. A request opens the stream
 * in the mode it needs, checks that the whole span lies inside the file, seeks there and moves the
 * bytes in one call. A step that fails leaves its text in m_reason, which Result turns into the
 * refusal. Written bytes may wait in stdio's buffer, so a write is settled only when EndTransfer
 * has flushed, synced and closed the file.
 */
#include "floppy/imagefiledrive.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace pk {

namespace {
constexpr long kSectorBytes = 512;
}

ImageFileDrive::ImageFileDrive(std::string path) : m_path(std::move(path)) {}

ImageFileDrive::~ImageFileDrive() {
  Close();
}

// Reads errno, so callers set it to 0 before the call they test; a stale value would name the
// wrong error. The fallback serves when errno stays 0, as after a short fread at end of file.
bool ImageFileDrive::Fail(const char* fallback) {
  m_reason = errno != 0 ? std::generic_category().message(errno) : fallback;
  return false;
}

bool ImageFileDrive::Close() {
  if (!m_file) return true;
  std::FILE* file = m_file;
  // Forgotten before fclose, because the stream is gone even when closing it fails and must not be
  // closed twice.
  m_file = nullptr;
  errno = 0;
  return std::fclose(file) == 0 || Fail("Error closing the image file");
}

bool ImageFileDrive::Open(bool forWriting) {
  if (m_file && m_writing == forWriting) return true;
  Close();
  errno = 0;
  // "r+b" writes in place: the file is never created or cut short.
  m_file = std::fopen(m_path.c_str(), forWriting ? "r+b" : "rb");
  if (!m_file) {
    Fail("Cannot open the file");
    m_reason = m_path + ": " + m_reason;  // names the drive: the reason alone does not say which
    return false;
  }
  m_writing = forWriting;
  errno = 0;
  if (std::fseek(m_file, 0, SEEK_END) != 0 || (m_size = std::ftell(m_file)) < 0) {
    Fail("Cannot find the size of the image file");
    Close();
    return false;
  }
  return true;
}

// In a file of 819,200 bytes, offset 818,688 with length 512 ends exactly at the size and passes;
// one byte more is refused. Without this check a write in "r+b" mode could make the file longer.
bool ImageFileDrive::Reach(long offset, long length) {
  if (offset + length > m_size) {
    m_reason = "Beyond the end of the image file";
    return false;
  }
  errno = 0;
  return std::fseek(m_file, offset, SEEK_SET) == 0 || Fail("Seek error in the image file");
}

Outcome<> ImageFileDrive::Result(bool ok) const {
  if (ok) return Done();
  return Refuse(m_reason);
}

Outcome<> ImageFileDrive::SetMediaType(std::uint8_t, std::uint8_t, std::uint8_t) {
  return Done();
}

Outcome<> ImageFileDrive::ReadSectors(std::uint8_t, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                                      std::uint8_t count, std::uint8_t firstSector) {
  const long length = count * kSectorBytes;
  if (!Open(false) || !Reach(DriveOffset(cylinder, head, firstSector), length)) return Result(false);
  errno = 0;
  if (std::fread(buffer, 1, static_cast<std::size_t>(length), m_file) != static_cast<std::size_t>(length)) {
    return Result(Fail("Read error in the image file"));
  }
  return Done();
}

Outcome<> ImageFileDrive::WriteSectors(std::uint8_t, std::uint8_t cylinder, std::uint8_t head,
                                       const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  const long length = count * kSectorBytes;
  if (!Open(true) || !Reach(DriveOffset(cylinder, head, firstSector), length)) return Result(false);
  errno = 0;
  if (std::fwrite(buffer, 1, static_cast<std::size_t>(length), m_file) != static_cast<std::size_t>(length)) {
    return Result(Fail("Write error in the image file"));
  }
  return Done();
}

Outcome<> ImageFileDrive::EndTransfer() {
  bool ok = true;
  if (m_file && m_writing) {
    errno = 0;
    // The flush comes first: fsync sees only what has left stdio's buffer.
    if (std::fflush(m_file) != 0) ok = Fail("Write error in the image file");
#ifndef _WIN32
    errno = 0;
    if (ok && ::fsync(fileno(m_file)) != 0) ok = Fail("Write error in the image file");
#endif
  }
  const bool closed = Close();
  return Result(ok && closed);
}

}  // namespace pk
