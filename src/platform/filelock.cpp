#include "platform/filelock.h"

#include "platform/fileerror.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace pk {

#ifdef _WIN32

FileLock::FileLock(const std::string& path) : m_path(path) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    throw FileError("open", path, std::error_code(static_cast<int>(error), std::system_category()));
  }
  // Windows locks are mandatory: a lock on the file's bytes would stop other programs reading
  // them, so the lock is one byte far past any end.
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFE;
  at.OffsetHigh = 0x7FFFFFFF;
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    throw FileError("lock", path, std::error_code(static_cast<int>(error), std::system_category()));
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  if (m_handle == kNone) return;
  HANDLE file = reinterpret_cast<HANDLE>(m_handle);
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFE;
  at.OffsetHigh = 0x7FFFFFFF;
  ::UnlockFileEx(file, 0, 1, 0, &at);
  ::CloseHandle(file);
}

#else

FileLock::FileLock(const std::string& path) : m_path(path) {
  for (;;) {
    // Without waiting: a FIFO must not hang the program before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) return;
      ThrowFileError("open", path);
    }
    auto fail = [&](std::error_code code) {
      ::close(fd);
      throw FileError("open", path, code);
    };
    struct stat locked {};
    if (::fstat(fd, &locked) != 0) fail(std::error_code(errno, std::generic_category()));
    if (S_ISDIR(locked.st_mode)) fail(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(locked.st_mode)) {
      ::close(fd);
      throw FileError("open", path, std::string("Not a regular file"));
    }
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) fail(std::error_code(errno, std::generic_category()));
    }
    // The wait may have been for a program that has since renamed a new file over the path.
    struct stat now {};
    const bool named = ::stat(path.c_str(), &now) == 0;
    const int statError = errno;
    if (named && now.st_dev == locked.st_dev && now.st_ino == locked.st_ino) {
      m_handle = fd;
      return;
    }
    ::close(fd);
    if (!named && statError == ENOENT) return;
  }
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (m_handle != kNone) ::close(static_cast<int>(m_handle));
}

#endif

}  // namespace pk
