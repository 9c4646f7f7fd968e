#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pk {

class FileLock;

using ConstBytes = std::span<const std::uint8_t>;

// A regular file opened for reading only. Every call checks its outcome and throws FileError.
class InputFile {
 public:
  // Opens without waiting, and refuses anything but a regular file ("Is a directory.", "Not a
  // regular file."): naming a FIFO or a device must not hang the program or read for ever.
  explicit InputFile(const std::string& path);
  // The file a lock holds, read through the lock's own descriptor where it has one (POSIX: the file
  // is not opened again; the size is the one it had once locked); otherwise opened by the lock's
  // path as above. The lock must outlive the InputFile.
  explicit InputFile(const FileLock& lock);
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
  friend class MappedFile;
  std::string m_path;
#ifdef _WIN32
  void* m_handle;  // a HANDLE, INVALID_HANDLE_VALUE once closed
#else
  void open();
  int m_fd = -1;
  bool m_borrowed = false;       // the lock's descriptor: closed by the lock
  std::uint64_t m_size = 0;      // as it was when opened or locked
  std::uint64_t m_position = 0;  // where the next read starts
#endif
};

// The first `size` bytes of an open regular file mapped read-only, so that a reader of a few
// scattered bytes of it need not copy it all. Empty where the system maps nothing (Windows here)
// or the mapping fails: the caller then reads the file instead. A file that another program
// shortens while it is mapped cannot be read through the mapping, so map only under the reader's
// lock (FileLock), which our own programs' changes wait for, and read soon.
// Read its bytes through ReadMapped: a file shortened all the same then gives a read error, not a
// crash.
class MappedFile {
 public:
  MappedFile(const InputFile& file, std::size_t size);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  explicit operator bool() const { return m_data != nullptr; }
  ConstBytes bytes() const { return {m_data, m_size}; }

 private:
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};

// Runs read(context), which reads the bytes of `mapping`; gives false, the read cut short, if the
// mapped file turns out shorter than the mapping (another program, heedless of our lock, cut it):
// the system would otherwise end the program (SIGBUS). `read` must hold nothing that needs
// destroying, since it is left at the faulting byte: plain copies only.
bool ReadMapped(ConstBytes mapping, void (*read)(void*), void* context);
template <class Read>
bool ReadMapped(ConstBytes mapping, Read& read) {
  return ReadMapped(
      mapping, [](void* context) { (*static_cast<Read*>(context))(); }, &read);
}

// The whole content of a regular file.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// A PC file's bytes, read to its end whatever kind of file it is (a pipe or a file under /proc
// tells no size beforehand), but never more than limit + 1 of them: a longer result tells the
// caller that the file is too long, without reading on. Throws FileError.
std::vector<std::uint8_t> ReadFileUpTo(const std::string& path, std::size_t limit);

// What a write replaces at its path.
enum class Replace {
  // A file the user keeps and changes (an image): a symbolic link is followed and the file it
  // names is replaced; a file with other hard links stays one file under all its names; the
  // folder is flushed after the rename, so that the rename too survives a crash.
  File,
  // A file made from another (an extracted file): the name is replaced, whatever it named, and
  // nothing is written through a link, symbolic or hard.
  Name,
};

// Writes the pieces, in order, to a new file beside `path`, flushes it to the disk and renames it
// over `path`. A failure at any step leaves a previous file of that name whole and throws FileError.
// (A Replace::Name write under a name that held nothing is not flushed: no crash can lose a
// previous file there.)
// - A file the user may not write is refused ("Permission denied."), as cp refuses it; root may.
// - A file with other hard links that is to stay one file (Replace::File) is rewritten in place
//   instead: its old bytes are first copied beside it and flushed, and are written back if the
//   rewrite fails part-way, so that one whole version is on the disk at every moment.
// - An existing FIFO or device is written into, never replaced.
// - On Windows the replaced file's hidden and system attributes carry over, and a read-only file
//   is refused, as Windows refuses it.
void WriteFileAtomically(const std::string& path, std::span<const ConstBytes> pieces, Replace replace = Replace::File);
inline void WriteFileAtomically(const std::string& path, ConstBytes content, Replace replace = Replace::File) {
  WriteFileAtomically(path, std::span<const ConstBytes>(&content, 1), replace);
}

}  // namespace pk
