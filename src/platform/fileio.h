#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pk {

using ConstBytes = std::span<const std::uint8_t>;

// A file opened for reading only. Every call checks its outcome and throws FileError.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t size();
  void seek(std::uint64_t position);
  // Reads exactly out.size() bytes; a file that ends first is an error.
  void read(std::span<std::uint8_t> out);
  // Reads the pieces one after the other, as read() would, in as few system calls as the system
  // allows (one, for up to 1,024 pieces).
  void readScattered(std::span<const std::span<std::uint8_t>> pieces);
  void close();

 private:
  std::string m_path;
#ifdef _WIN32
  void* m_handle;  // a HANDLE, INVALID_HANDLE_VALUE once closed
#else
  int m_fd = -1;
#endif
};

// The whole content of a file.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Writes the pieces, in order, to a new file beside `path`, flushes it to the disk and only then
// renames it over `path`. A failure at any step leaves a previous file of that name whole and
// throws FileError. A symbolic link at `path` is followed, so the file it names is replaced. On
// Windows the replaced file's hidden and system attributes carry over; a read-only file is
// refused, as Windows refuses it.
void WriteFileAtomically(const std::string& path, std::span<const ConstBytes> pieces);
inline void WriteFileAtomically(const std::string& path, ConstBytes content) {
  WriteFileAtomically(path, std::span<const ConstBytes>(&content, 1));
}

}  // namespace pk
