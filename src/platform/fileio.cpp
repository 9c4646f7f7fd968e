#include "platform/fileio.h"

// The POSIX side; fileio_win32.cpp is the Windows one.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/fileerror.h"
#endif

namespace pk {

#ifndef _WIN32
InputFile::InputFile(const std::string& path) : m_path(path) {
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) ThrowFileError("open", m_path);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    int err = errno;
    ::close(m_fd);
    m_fd = -1;
    throw FileError("open", m_path, std::error_code(err, std::generic_category()));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(m_fd);
    m_fd = -1;
    throw FileError("open", m_path, std::make_error_code(std::errc::is_a_directory));
  }
}

InputFile::~InputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::uint64_t InputFile::size() {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) ThrowFileError("size", m_path);
  return static_cast<std::uint64_t>(st.st_size);
}

void InputFile::seek(std::uint64_t position) {
  if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) ThrowFileError("seek", m_path);
}

void InputFile::read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(m_fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", m_path);
    }
    if (n == 0) throw FileError("read", m_path, std::string("Read beyond end of file"));
    done += static_cast<std::size_t>(n);
  }
}

void InputFile::readScattered(std::span<const std::span<std::uint8_t>> pieces) {
  std::vector<struct iovec> vectors;
  vectors.reserve(pieces.size());
  for (const auto& piece : pieces) {
    if (!piece.empty()) vectors.push_back({piece.data(), piece.size()});
  }
  std::size_t next = 0;
  while (next < vectors.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
    ssize_t n = ::readv(m_fd, vectors.data() + next, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", m_path);
    }
    if (n == 0) throw FileError("read", m_path, std::string("Read beyond end of file"));
    // Step past what was filled; a piece filled in part goes on from where it stopped.
    auto done = static_cast<std::size_t>(n);
    while (done > 0 && done >= vectors[next].iov_len) done -= vectors[next++].iov_len;
    if (done > 0) {
      vectors[next].iov_base = static_cast<std::uint8_t*>(vectors[next].iov_base) + done;
      vectors[next].iov_len -= done;
    }
  }
}

void InputFile::close() {
  int fd = m_fd;
  m_fd = -1;
  if (fd >= 0 && ::close(fd) != 0) ThrowFileError("close", m_path);
}

namespace {

// Where a save really goes: the target of a symbolic link, so that the link survives.
std::string ResolveTarget(const std::string& path) {
  std::string target = path;
  for (int depth = 0; depth < 16; ++depth) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return target;
    std::string link(buffer, static_cast<std::size_t>(n));
    if (!link.empty() && link.front() == '/') {
      target = link;
    } else {
      auto slash = target.rfind('/');
      target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
  }
  return target;
}

void WriteAll(int fd, ConstBytes bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("write", path);
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const ConstBytes> pieces) {
  const std::string target = ResolveTarget(path);

  // The mode the file would get: the old file's, or the usual one for a new file.
  mode_t mode = 0666;
  bool existed = false;
  if (struct stat st{}; ::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw FileError("create", path, std::make_error_code(std::errc::is_a_directory));
    mode = st.st_mode & 07777;
    existed = true;
  }
  if (!existed) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }

  std::string temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) ThrowFileError("create", path);
  try {
    for (ConstBytes piece : pieces) WriteAll(fd, piece, path);
    if (::fchmod(fd, mode) != 0) ThrowFileError("write", path);
    if (::fsync(fd) != 0) ThrowFileError("write", path);
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) ThrowFileError("close", path);
    if (::rename(temp.c_str(), target.c_str()) != 0) ThrowFileError("rename", path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}
#endif

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  InputFile file(path);
  std::uint64_t length = file.size();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.read(bytes);
  file.close();
  return bytes;
}

}  // namespace pk
