#include "platform/filelock.h"

#include "platform/fileerror.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

#include "platform/paths.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace pk {

#ifdef _WIN32

namespace {

// The name of the lock for the file at `path`: a mutex of the session named after the file's full
// path as Windows compares names (letter case ignored).
std::string MutexName(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  DWORD n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(n > 0 && n < full.size() ? n : 0);
  if (full.empty()) full = path;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: mutex names cannot hold backslashes
  for (const char c : HostNameKey(full)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "Local\\platterkin-image-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

// Windows cannot rename a new file over one that another handle holds open, so the lock is not
// held on the file itself: every program of ours that changes or reads the file waits for the same
// named mutex instead. A mutex has no shared mode, so readers take turns too; a read is short. A
// mutex its holder left by ending is handed on, as a closed file's lock would be.
FileLock::FileLock(const std::string& path, LockKind kind) : m_path(path) {
  const bool shared = kind == LockKind::Shared;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (shared || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    throw FileError("open", path, std::error_code(static_cast<int>(error), std::system_category()));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (shared) return;
    throw FileError("open", path, std::make_error_code(std::errc::is_a_directory));
  }
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, MutexName(path).c_str());
  if (!mutex)
    throw FileError("lock", path, std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
  const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(mutex);
    throw FileError("lock", path, std::error_code(static_cast<int>(error), std::system_category()));
  }
  m_handle = reinterpret_cast<std::intptr_t>(mutex);
}

FileLock::~FileLock() {
  if (m_handle == kNone) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

#else

FileLock::FileLock(const std::string& path, LockKind kind) : m_path(path) {
  const bool shared = kind == LockKind::Shared;
  for (;;) {
    // Without waiting: a FIFO must not hang the program before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (shared || errno == ENOENT || errno == ENOTDIR) return;
      ThrowFileError("open", path);
    }
    auto fail = [&](std::error_code code) {
      ::close(fd);
      throw FileError("open", path, code);
    };
    struct stat locked {};
    if (::fstat(fd, &locked) != 0) fail(std::error_code(errno, std::generic_category()));
    if (shared && !S_ISREG(locked.st_mode)) {
      ::close(fd);
      return;
    }
    if (S_ISDIR(locked.st_mode)) fail(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(locked.st_mode)) {
      ::close(fd);
      throw FileError("open", path, std::string("Not a regular file"));
    }
    while (::flock(fd, shared ? LOCK_SH : LOCK_EX) != 0) {
      if (errno != EINTR) fail(std::error_code(errno, std::generic_category()));
    }
    // The wait may have been for a program that has since renamed a new file over the path.
    struct stat now {};
    const bool named = ::stat(path.c_str(), &now) == 0;
    const int statError = errno;
    if (named && now.st_dev == locked.st_dev && now.st_ino == locked.st_ino) {
      m_handle = fd;
      m_size = static_cast<std::uint64_t>(now.st_size);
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
