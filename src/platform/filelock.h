#pragma once

#include <cstdint>
#include <string>

namespace pk {

// Who may hold a lock on a file at once: one program that changes it, or any number that read it.
enum class LockKind { Exclusive, Shared };

// An advisory lock on an image file, held from construction to destruction. A program that
// changes an image takes it exclusively, so that two such programs take turns instead of each
// writing over the other's work; a program that reads one takes it shared, so that it never reads
// half of the old file and half of the new one while a change rewrites a hard-linked image in
// place. Every program of ours takes it; a program that ignores it is not stopped (flock on POSIX
// systems; on Windows a named mutex of the session, as a file held open there could not be
// replaced by the save's rename).
class FileLock {
 public:
  // Waits for the lock on the file that `path` names. A save replaces a file by renaming a new one
  // over it, so when the path names another file once the wait is over, the lock is taken again
  // on that one. A path that names nothing is not locked: there is nothing on it to lose.
  // Exclusive: throws FileError when the path names something that is not a regular file or
  // cannot be opened. Shared: such a path is simply not locked, and the read that follows says
  // what is wrong with it (a FIFO or a device is read as it comes, with nothing to tear).
  explicit FileLock(const std::string& path, LockKind kind = LockKind::Exclusive);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // True when a file was there and is locked.
  bool held() const { return m_handle != kNone; }
  const std::string& path() const { return m_path; }

 private:
  // Reads the locked file through the lock's own descriptor where there is one (POSIX), so that
  // a read under the lock opens the file once.
  friend class InputFile;
  static constexpr std::intptr_t kNone = -1;
  std::string m_path;
  std::intptr_t m_handle = kNone;  // a file descriptor, or a HANDLE on Windows
  std::uint64_t m_size = 0;        // POSIX: the locked file's size once the lock was held
};

}  // namespace pk
