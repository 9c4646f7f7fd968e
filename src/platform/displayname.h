#pragma once

#include <string>

namespace pk {

// The path with its last component as the desktop shows it. Linux file managers show names as
// they are stored, so the path comes back unchanged. On Windows the shell's display name gives the
// letter case the folder holds; when the shell hides the extension, the path's own is put back.
// A path the shell does not know comes back unchanged.
std::string DisplayFileName(const std::string& path);

}  // namespace pk
