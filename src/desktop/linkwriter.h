#pragma once

#include <string>

namespace pk {

// Writes a shortcut that starts a program, with no arguments, in a working folder. A file of
// that name is replaced. The outcome is not reported: whoever reads the places again sees
// whether the shortcut is there.
class LinkWriter {
 public:
  virtual ~LinkWriter() = default;
  virtual void WriteLink(const std::string& linkPath, const std::string& program, const std::string& workingFolder) = 0;
};

}  // namespace pk
