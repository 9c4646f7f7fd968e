#include "platform/displayname.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "platform/paths.h"
#endif

namespace pk {

#ifdef _WIN32

std::string DisplayFileName(const std::string& path) {
  // Without a last component there is no name to show (the shell would name the folder instead).
  if (LastComponent(path).empty()) return path;
  // The shell parses backslashes only; Qt and many users write forward slashes.
  std::string query = path;
  std::replace(query.begin(), query.end(), '/', '\\');
  SHFILEINFOA info{};
  if (::SHGetFileInfoA(query.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) == 0) return path;
  const std::string_view shown(info.szDisplayName, ::strnlen(info.szDisplayName, sizeof info.szDisplayName));
  if (shown.empty()) return path;
  // The shell's name replaces the last component; the folder part stays as the caller wrote it.
  const std::string_view folder = std::string_view(path).substr(0, path.size() - LastComponent(path).size());
  std::string result = std::string(folder) + std::string(LastComponent(shown));
  // A shell that hides known extensions gives the name without one: keep the path's own.
  if (FileExtension(result).empty()) result += FileExtension(path);
  return result;
}

#else

std::string DisplayFileName(const std::string& path) {
  return path;
}

#endif

}  // namespace pk
