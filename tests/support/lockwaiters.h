#pragma once

#ifdef __linux__

#include <sys/stat.h>
#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace pk::test {

// True when the process `pid` is waiting for a flock lock on the file at `path`: the kernel lists
// each such wait in /proc/locks ("-> FLOCK ADVISORY READ <pid> <major>:<minor>:<inode> ..."). A
// test sees a program wait for a lock without guessing how long it takes to get there.
inline bool WaitsForLock(pid_t pid, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino);
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode, owner, file;
    fields >> number >> arrow >> kind >> advisory >> mode >> owner >> file;
    if (arrow != "->" || kind != "FLOCK" || owner != std::to_string(pid)) continue;
    if (file.size() > inode.size() && file.compare(file.size() - inode.size(), inode.size(), inode) == 0) return true;
  }
  return false;
}

}  // namespace pk::test

#endif  // __linux__
