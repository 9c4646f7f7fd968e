#pragma once

#include <string>
#include <system_error>

namespace pk {

// A failed open, size query, seek, read, write, flush, rename or close of a file. Each front end
// catches it in one place: the desktop shows its error box, the command-line tool prints it.
// `operation` is what could not be done, worded to follow "cannot" ("open", "create a temporary
// file in"), and `path` is the file or folder it was done to.
class FileError : public std::system_error {
 public:
  FileError(std::string operation, std::string path, std::error_code code);
  // For failures the system has no error number for (a file that ends too soon).
  FileError(std::string operation, std::string path, std::string description);

  const std::string& operation() const { return m_operation; }
  const std::string& path() const { return m_path; }
  // The system's description of the failure with a full stop, e.g. "No such file or directory."
  const std::string& description() const { return m_description; }
  // The whole report: "cannot create a temporary file in /dir: Permission denied."
  std::string message() const { return "cannot " + m_operation + " " + m_path + ": " + m_description; }

 private:
  std::string m_operation;
  std::string m_path;
  std::string m_description;
};

// Throws a FileError for the current errno.
[[noreturn]] void ThrowFileError(const std::string& operation, const std::string& path);

}  // namespace pk
