// The Windows side of platform/fileio.h; fileio.cpp holds the POSIX one.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "platform/filelock.h"

namespace pk {

namespace {

// The largest transfer asked of ReadFile or WriteFile at once: they count in 32 bits.
constexpr std::size_t kMaxTransfer = 1u << 30;

[[noreturn]] void ThrowLastError(const std::string& operation, const std::string& path, DWORD error) {
  throw FileError(operation, path, std::error_code(static_cast<int>(error), std::system_category()));
}

[[noreturn]] void ThrowLastError(const std::string& operation, const std::string& path) {
  ThrowLastError(operation, path, ::GetLastError());
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

InputFile::InputFile(const std::string& path) : m_path(path), m_handle(INVALID_HANDLE_VALUE) {
  // Others may read or write the file meanwhile, as they may on POSIX systems.
  m_handle = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (m_handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Windows says "Access is denied" for a folder; say what it is.
    if (IsFolder(path)) throw FileError("open", m_path, std::make_error_code(std::errc::is_a_directory));
    ThrowLastError("open", m_path, error);
  }
}

InputFile::InputFile(const FileLock& lock) : InputFile(lock.path()) {}

InputFile::~InputFile() {
  if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
}

std::uint64_t InputFile::size() {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(m_handle, &size)) ThrowLastError("size", m_path);
  return static_cast<std::uint64_t>(size.QuadPart);
}

void InputFile::seek(std::uint64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(position);
  if (!::SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN)) ThrowLastError("seek", m_path);
}

void InputFile::read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const auto ask = static_cast<DWORD>(std::min(out.size() - done, kMaxTransfer));
    DWORD got = 0;
    if (!::ReadFile(m_handle, out.data() + done, ask, &got, nullptr)) ThrowLastError("read", m_path);
    if (got == 0) throw FileError("read", m_path, std::string("Read beyond end of file"));
    done += got;
  }
}

void InputFile::readScattered(std::span<const std::span<std::uint8_t>> pieces) {
  // ReadFileScatter wants page-sized pieces and an unbuffered file: one read per piece instead.
  for (const auto& piece : pieces) read(piece);
}

// Nothing is mapped here: the callers read instead.
MappedFile::MappedFile(const InputFile&, std::size_t) {}
MappedFile::~MappedFile() = default;

// Nothing is mapped here, so a mapped read is a plain one.

bool ReadMapped(ConstBytes, void (*read)(void*), void* context) {
  read(context);
  return true;
}

void InputFile::close() {
  HANDLE handle = m_handle;
  m_handle = INVALID_HANDLE_VALUE;
  if (handle != INVALID_HANDLE_VALUE && !::CloseHandle(handle)) ThrowLastError("close", m_path);
}

namespace {

void WriteAll(HANDLE file, ConstBytes bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto ask = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
    DWORD wrote = 0;
    if (!::WriteFile(file, bytes.data() + done, ask, &wrote, nullptr)) ThrowLastError("write", path);
    done += wrote;
  }
}

// A new, empty file beside `path` that nobody else has: "<path>.~<hex>", or "~platterkin-<hex>" in
// the same folder when the first would not fit in a folder entry (255 characters), so that an
// image whose name is near the limit can still be changed.
HANDLE CreateTemporaryBeside(const std::string& path, std::string& temp) {
  const unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
  const std::size_t slash = path.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const bool fits = path.size() - folder.size() + 18 <= 255;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~%llx", seed + attempt);
    temp = fits ? path + suffix : folder + "~platterkin-" + (suffix + 2);
    HANDLE file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ThrowLastError("create", path, error);
  }
  ThrowLastError("create", path, ERROR_FILE_EXISTS);
}

}  // namespace

std::vector<std::uint8_t> ReadFileUpTo(const std::string& path, std::size_t limit) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (IsFolder(path)) throw FileError("open", path, std::make_error_code(std::errc::is_a_directory));
    ThrowLastError("open", path);
  }
  // The end of the file decides, not a size told beforehand; never more than limit + 1 bytes.
  const std::size_t want = limit + 1;
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(want, 64 * 1024));
  std::size_t done = 0;
  while (done < want) {
    if (done == bytes.size()) bytes.resize(std::min(want, bytes.size() * 2));
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
    if (!::ReadFile(file, bytes.data() + done, ask, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(file);
      if (error == ERROR_BROKEN_PIPE) break;  // a pipe's writer has finished
      ThrowLastError("read", path, error);
    }
    if (got == 0) break;
    done += got;
  }
  ::CloseHandle(file);
  bytes.resize(done);
  return bytes;
}

// A Replace::Name write and a Replace::File one differ only where links are followed, which the
// rename below never does on Windows.
void WriteFileAtomically(const std::string& path, std::span<const ConstBytes> pieces, Replace) {
  const DWORD old = ::GetFileAttributesA(path.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY))
    throw FileError("create", path, std::make_error_code(std::errc::is_a_directory));
  // Windows refuses to replace a read-only file; say so before anything is written, as not every
  // file system behind the rename would (Wine's lets it through).
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
    ThrowLastError("create", path, ERROR_ACCESS_DENIED);

  std::string temp;
  HANDLE file = CreateTemporaryBeside(path, temp);
  try {
    for (ConstBytes piece : pieces) WriteAll(file, piece, path);
    if (!::FlushFileBuffers(file)) ThrowLastError("write", path);
    HANDLE closing = file;
    file = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(closing)) ThrowLastError("close", path);
    // The attributes a user gave the old file stay with the name.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (old != INVALID_FILE_ATTRIBUTES && (old & kKept) && !::SetFileAttributesA(temp.c_str(), old & kKept))
      ThrowLastError("write", path);
    if (!::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      ThrowLastError("rename", path);
  } catch (...) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    ::DeleteFileA(temp.c_str());
    throw;
  }
}

}  // namespace pk
