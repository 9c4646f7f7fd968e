/*
 * Builds the exception for failed file operations, taking its description either from a system
 * error code or from the caller's words.
 */
#include "platform/fileerror.h"

#include <cerrno>

namespace pk {

namespace {
// Windows' own descriptions end in a full stop and a line break.
std::string WithFullStop(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}
}  // namespace

// The base class is initialised first, so it reads both strings before they are moved into the
// members.
FileError::FileError(std::string operation, std::string path, std::error_code code)
    : std::system_error(code, operation + " " + path),
      m_operation(std::move(operation)),
      m_path(std::move(path)),
      m_description(WithFullStop(code.message())) {}

FileError::FileError(std::string operation, std::string path, std::string description)
    : std::system_error(std::make_error_code(std::errc::io_error), operation + " " + path),
      m_operation(std::move(operation)),
      m_path(std::move(path)),
      m_description(WithFullStop(std::move(description))) {}

// Call it straight after the failed operation, before another call can change errno.
void ThrowFileError(const std::string& operation, const std::string& path) {
  throw FileError(operation, path, std::error_code(errno, std::generic_category()));
}

}  // namespace pk
