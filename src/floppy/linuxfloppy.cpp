#ifdef __linux__

#include "floppy/linuxfloppy.h"

#include <fcntl.h>
#include <linux/fd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

namespace pk {

namespace {

constexpr std::size_t kSectorBytes = 512;
// O_DIRECT wants its memory aligned to the device's block size; a page is always enough.
constexpr std::size_t kDirectAlignment = 4096;

// The SAM format for the driver: 2 heads, no double steps, sectors counted from 1, 250 kbit/s
// double density, 512-byte sectors, with the gaps and step rate of a 3.5" DD disk.
floppy_struct SamGeometry(unsigned tracks, unsigned sectorsPerTrack) {
  floppy_struct geometry{};
  geometry.size = tracks * 2 * sectorsPerTrack;
  geometry.sect = sectorsPerTrack;
  geometry.head = 2;
  geometry.track = tracks;
  geometry.stretch = 0;
  geometry.gap = 0x25;
  geometry.rate = 0x02;
  geometry.spec1 = 0xDF;
  geometry.fmt_gap = 0x2E;
  geometry.name = nullptr;
  return geometry;
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

LinuxFloppyChannel::LinuxFloppyChannel(std::string device) : m_device(std::move(device)) {}

LinuxFloppyChannel::~LinuxFloppyChannel() {
  Close();
}

bool LinuxFloppyChannel::Fail(int error) {
  m_reason = std::generic_category().message(error);
  return false;
}

bool LinuxFloppyChannel::FailOpening(int error) {
  // Names the device: "No such file or directory" alone does not say which.
  m_reason = m_device + ": " + std::generic_category().message(error);
  return false;
}

bool LinuxFloppyChannel::Close() {
  if (m_fd < 0) return true;
  const int fd = m_fd;
  m_fd = -1;
  m_mode = Mode::Closed;
  return ::close(fd) == 0 || Fail(errno);
}

bool LinuxFloppyChannel::Open(Mode mode) {
  if (m_fd >= 0 && m_mode == mode) return true;
  Close();  // one exclusive opening at a time
  const int access = mode == Mode::Writing ? O_WRONLY : O_RDONLY;
  int fd = -1;
  if (mode == Mode::Writing) {
    fd = ::open(m_device.c_str(), access | O_EXCL | O_CLOEXEC | O_DIRECT);
    // A device or file system without direct transfers still takes ordinary writes.
    if (fd < 0 && errno == EINVAL) fd = ::open(m_device.c_str(), access | O_EXCL | O_CLOEXEC);
  } else {
    fd = ::open(m_device.c_str(), access | O_EXCL | O_CLOEXEC);
  }
  if (fd < 0) return FailOpening(errno);
  m_fd = fd;
  m_mode = mode;
  return true;
}

Outcome<> LinuxFloppyChannel::Result(bool ok) const {
  if (ok) return Done();
  return Refuse(m_reason);
}

Outcome<> LinuxFloppyChannel::SetMediaType(std::uint8_t, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) {
  Close();
  // O_NONBLOCK opens the drive without looking for a disk in the format it knew so far; the
  // reads and writes open it again, without, in the format set here.
  const int fd = ::open(m_device.c_str(), O_RDWR | O_NONBLOCK | O_EXCL | O_CLOEXEC);
  if (fd < 0) return Result(FailOpening(errno));
  floppy_struct geometry = SamGeometry(lastTrack + 1u, sectorsPerTrack);
  const bool set = ::ioctl(fd, FDSETPRM, &geometry) == 0;
  const int error = errno;
  ::close(fd);
  return Result(set || Fail(error));
}

Outcome<> LinuxFloppyChannel::ReadSectors(std::uint8_t, std::uint8_t cylinder, std::uint8_t head,
                                          std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  if (!Open(Mode::Reading)) return Result(false);
  const std::size_t length = count * kSectorBytes;
  const off_t offset = DriveOffset(cylinder, head, firstSector);
  return Result(MoveAll(::pread, buffer, length, offset));
}

Outcome<> LinuxFloppyChannel::WriteSectors(std::uint8_t, std::uint8_t cylinder, std::uint8_t head,
                                           const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  if (!Open(Mode::Writing)) return Result(false);
  const std::size_t length = count * kSectorBytes;
  const std::size_t room = (length + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  std::unique_ptr<std::uint8_t, FreeDeleter> aligned(
      static_cast<std::uint8_t*>(std::aligned_alloc(kDirectAlignment, room)));
  if (!aligned) return Result(Fail(ENOMEM));
  std::memcpy(aligned.get(), buffer, length);
  const off_t offset = DriveOffset(cylinder, head, firstSector);
  return Result(MoveAll([](int fd, void* bytes, std::size_t n, off_t at) { return ::pwrite(fd, bytes, n, at); },
                        aligned.get(), length, offset));
}

bool LinuxFloppyChannel::MoveAll(ssize_t (*move)(int, void*, std::size_t, off_t), std::uint8_t* bytes,
                                 std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = move(m_fd, bytes + done, length - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (n == 0) {
      m_reason = "Beyond the end of the disk";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Outcome<> LinuxFloppyChannel::EndTransfer() {
  bool ok = true;
  if (m_fd >= 0 && m_mode == Mode::Writing) {
    if (::fsync(m_fd) != 0) ok = Fail(errno);
    // The floppy driver's own track buffer; other block devices do not know the request.
    if (::ioctl(m_fd, FDFLUSH) != 0 && errno != ENOTTY && errno != EINVAL && ok) ok = Fail(errno);
  }
  const bool closed = Close();
  return Result(closed && ok);
}

}  // namespace pk

#endif  // __linux__
