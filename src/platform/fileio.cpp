#include "platform/fileio.h"

// The POSIX side; fileio_win32.cpp is the Windows one.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/fileerror.h"
#include "platform/filelock.h"
#include "platform/signals.h"
#endif

namespace pk {

#ifndef _WIN32
InputFile::InputFile(const std::string& path) : m_path(path) {
  open();
}

InputFile::InputFile(const FileLock& lock) : m_path(lock.path()) {
  if (!lock.held()) {
    open();
    return;
  }
  m_fd = static_cast<int>(lock.m_handle);
  m_borrowed = true;
  m_size = lock.m_size;
}

void InputFile::open() {
  m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) ThrowFileError("open", m_path);
  auto refuse = [this](auto&& reason) {
    ::close(m_fd);
    m_fd = -1;
    throw FileError("open", m_path, reason);
  };
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) refuse(std::error_code(errno, std::generic_category()));
  if (S_ISDIR(st.st_mode)) refuse(std::make_error_code(std::errc::is_a_directory));
  if (!S_ISREG(st.st_mode)) refuse(std::string("Not a regular file"));
  m_size = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
  if (m_fd >= 0 && !m_borrowed) ::close(m_fd);
}

std::uint64_t InputFile::size() {
  return m_size;
}

void InputFile::seek(std::uint64_t position) {
  m_position = position;
}

// Reads say where they start: a descriptor borrowed from a lock keeps no position of ours.
void InputFile::read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(m_position));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", m_path);
    }
    if (n == 0) throw FileError("read", m_path, std::string("Read beyond end of file"));
    done += static_cast<std::size_t>(n);
    m_position += static_cast<std::uint64_t>(n);
  }
}

void InputFile::readScattered(std::span<const std::span<std::uint8_t>> pieces) {
#ifdef __EMSCRIPTEN__
  // Emscripten's preadv reads every piece from the same offset (it does not step past what the
  // pieces before took), so the browser build reads piece by piece.
  for (const auto& piece : pieces) read(piece);
#else
  std::vector<struct iovec> vectors;
  vectors.reserve(pieces.size());
  for (const auto& piece : pieces) {
    if (!piece.empty()) vectors.push_back({piece.data(), piece.size()});
  }
  std::size_t next = 0;
  while (next < vectors.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
    ssize_t n = ::preadv(m_fd, vectors.data() + next, count, static_cast<off_t>(m_position));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", m_path);
    }
    if (n == 0) throw FileError("read", m_path, std::string("Read beyond end of file"));
    m_position += static_cast<std::uint64_t>(n);
    // Step past what was filled; a piece filled in part goes on from where it stopped.
    auto done = static_cast<std::size_t>(n);
    while (done > 0 && done >= vectors[next].iov_len) done -= vectors[next++].iov_len;
    if (done > 0) {
      vectors[next].iov_base = static_cast<std::uint8_t*>(vectors[next].iov_base) + done;
      vectors[next].iov_len -= done;
    }
  }
#endif
}

void InputFile::close() {
  int fd = m_fd;
  m_fd = -1;
  if (fd >= 0 && !m_borrowed && ::close(fd) != 0) ThrowFileError("close", m_path);
}

MappedFile::MappedFile(const InputFile& file, std::size_t size) {
  if (size == 0 || file.m_fd < 0) return;
    // The pages are mapped at once: cheaper than a fault for each run of them when all are read.
#ifdef MAP_POPULATE
  constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;
#else
  constexpr int kFlags = MAP_PRIVATE;
#endif
  void* at = ::mmap(nullptr, size, PROT_READ, kFlags, file.m_fd, 0);
  if (at == MAP_FAILED) return;
  m_data = static_cast<const std::uint8_t*>(at);
  m_size = size;
}

MappedFile::~MappedFile() {
  if (m_data) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
}

namespace {

// The mapped read in progress on a thread: where it runs, and where a fault in it goes back to.
struct MappedRead {
  sigjmp_buf back;
  const std::uint8_t* begin;
  const std::uint8_t* end;
};

thread_local MappedRead* t_read = nullptr;
struct sigaction g_previousBus {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  const MappedRead* read = t_read;
  const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
  if (read && at >= read->begin && at < read->end) siglongjmp(const_cast<MappedRead*>(read)->back, 1);
  // Not a mapped read's: as it would have been without us.
  if (g_previousBus.sa_flags & SA_SIGINFO) {
    if (g_previousBus.sa_sigaction) return g_previousBus.sa_sigaction(signal, info, context);
  } else if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN) {
    return g_previousBus.sa_handler(signal);
  }
  // The default action: the faulting access runs again and ends the program.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &fallback, nullptr);
}

bool CatchBusErrors() {
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  // SA_NODEFER: the jump back leaves the thread's signal mask as it was, so sigsetjmp need not save it.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &g_previousBus) == 0;
}

}  // namespace

bool ReadMapped(ConstBytes mapping, void (*read)(void*), void* context) {
  static const bool caught = CatchBusErrors();
  if (!caught) {
    read(context);
    return true;
  }
  MappedRead here;
  here.begin = mapping.data();
  here.end = mapping.data() + mapping.size();
  // The read before this one's, back in place however this one ends: a jump back from a fault
  // lands in this frame, so the guard's destructor runs then too, and so it does for an exception.
  struct Restore {
    MappedRead* outer;
    ~Restore() { t_read = outer; }
  } const restore{t_read};
  if (sigsetjmp(here.back, 0) != 0) return false;
  t_read = &here;
  read(context);
  return true;
}

std::vector<std::uint8_t> ReadFileUpTo(const std::string& path, std::size_t limit) {
  // The user named this file, so a FIFO may make us wait for its writer, as cat would.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("open", path);
  std::vector<std::uint8_t> bytes;
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowFileError("open", path);
    if (S_ISDIR(st.st_mode)) throw FileError("open", path, std::make_error_code(std::errc::is_a_directory));
    // The size a regular file tells is only a first guess for the buffer; the end decides.
    const std::size_t want = limit + 1;
    std::size_t guess = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    bytes.resize(std::min(want, std::max<std::size_t>(guess, 64 * 1024)));
    std::size_t done = 0;
    while (done < want) {
      if (done == bytes.size()) bytes.resize(std::min(want, bytes.size() * 2));
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowFileError("read", path);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowFileError("close", path);
  return bytes;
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

// The folder that holds the file at `path`, as a path.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

// The rename into a folder is only on the disk once the folder is flushed. File systems that
// cannot flush a folder say so with EINVAL; there is nothing more to do on them.
void FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("flush the folder", folder);
  const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
  const int error = errno;
  ::close(fd);
  if (failed) throw FileError("flush the folder", folder, std::error_code(error, std::generic_category()));
}

// The pattern of a temporary file's name beside `target`: "<target>.XXXXXX", which says whose it
// is, while that fits in a folder entry (NAME_MAX bytes); else a short name of its own in the same
// folder, so that an image whose name is near the limit can still be changed.
std::string TemporaryPattern(const std::string& target) {
  constexpr std::size_t kNameMax = 255;
  constexpr std::string_view kSuffix = ".XXXXXX";
  const auto slash = target.rfind('/');
  const std::size_t nameLength = slash == std::string::npos ? target.size() : target.size() - slash - 1;
  if (nameLength + kSuffix.size() <= kNameMax) return target + std::string(kSuffix);
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".platterkin-XXXXXX";
}

// A temporary file beside `target`, removed again unless it was renamed into place, and removed by
// an interrupting signal meanwhile.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : m_name(TemporaryPattern(target)) {
    m_fd = ::mkstemp(m_name.data());
    if (m_fd < 0) ThrowFileError("create a temporary file in", FolderOf(target));
  }
  ~TemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_kept) ::unlink(m_name.data());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return m_fd; }
  std::string path() const { return m_name.str(); }
  void close(const std::string& shownPath) {
    const int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) ThrowFileError("write", shownPath);
  }
  // From now on the file is no longer temporary: neither the destructor nor a signal removes it.
  void keep() {
    m_kept = true;
    m_name.forget();
  }

 private:
  TemporaryName m_name;
  int m_fd = -1;
  bool m_kept = false;
};

void WriteAt(int fd, ConstBytes bytes, std::uint64_t at, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("write", path);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Writes the pieces over the file's old bytes from its start and cuts it to their length.
void RewriteFrom(int fd, std::span<const ConstBytes> pieces, const std::string& path) {
  std::uint64_t at = 0;
  for (ConstBytes piece : pieces) {
    WriteAt(fd, piece, at, path);
    at += piece.size();
  }
  if (::ftruncate(fd, static_cast<off_t>(at)) != 0) ThrowFileError("write", path);
  if (::fsync(fd) != 0) ThrowFileError("write", path);
}

// A file with other hard links keeps its place, so that every name goes on naming one file. At
// every moment one whole version is on the disk: the old bytes are copied to a flushed file
// beside it before the first byte changes, and written back if the rewrite fails.
void RewriteInPlace(const std::string& target, std::span<const ConstBytes> pieces, const std::string& path) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) ThrowFileError("open", path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  std::vector<std::uint8_t> old;
  {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowFileError("read", path);
    old.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < old.size()) {
      const ssize_t n = ::pread(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowFileError("read", path);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    old.resize(done);
  }
  TemporaryFile backup(target);
  WriteAll(backup.fd(), old, backup.path());
  if (::fsync(backup.fd()) != 0) ThrowFileError("write", backup.path());
  backup.close(backup.path());

  // An interruption half-way would leave a torn file and, through the signal handler, no copy.
  const TerminationHeldOff heldOff;
  try {
    RewriteFrom(fd, pieces, path);
  } catch (const FileError& e) {
    try {
      const ConstBytes previous[] = {old};
      RewriteFrom(fd, previous, path);
    } catch (const FileError&) {
      backup.keep();
      throw FileError("write", path, e.description() + " Its previous content is kept in " + backup.path());
    }
    throw;
  }
  FlushFolder(FolderOf(target));
}

// An existing FIFO or device takes the bytes as they come; renaming a file over it would destroy
// it (a save to /dev/null as root would replace the device).
void WriteInto(const std::string& target, std::span<const ConstBytes> pieces, const std::string& path) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("open", path);
  try {
    for (ConstBytes piece : pieces) WriteAll(fd, piece, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowFileError("write", path);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const ConstBytes> pieces, Replace replace) {
  const std::string target = replace == Replace::File ? ResolveTarget(path) : path;

  // The mode the file gets: the old file's, or the usual one for a new file (a replaced link's
  // mode says nothing about the file that takes its place).
  mode_t mode = 0666;
  bool existed = false;
  if (struct stat st{}; ::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) throw FileError("write", path, std::make_error_code(std::errc::is_a_directory));
    // The rename needs only the folder's permission; the file's own says whether it may change.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowFileError("write", path);
    if (!S_ISREG(st.st_mode)) {
      WriteInto(target, pieces, path);
      return;
    }
    if (st.st_nlink > 1 && replace == Replace::File) {
      RewriteInPlace(target, pieces, path);
      return;
    }
    mode = st.st_mode & 07777;
    existed = true;
  }
  if (!existed) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }

  TemporaryFile temp(target);
  for (ConstBytes piece : pieces) WriteAll(temp.fd(), piece, path);
  if (::fchmod(temp.fd(), mode) != 0) ThrowFileError("write", path);
  // The bytes must be on the disk before the rename may replace a file with them. A file made
  // from another under a new name replaces nothing and is not worth the wait (get --all of a
  // full directory would flush 3,200 times).
  if ((replace == Replace::File || existed) && ::fsync(temp.fd()) != 0) ThrowFileError("write", path);
  temp.close(path);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) ThrowFileError("replace", path);
  temp.keep();
  if (replace == Replace::File) FlushFolder(FolderOf(target));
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
