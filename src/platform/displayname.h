#pragma once

#include <string>

namespace pk {

// The path with its last component as the desktop shows it. Linux file managers show names as
// they are stored, so the path comes back unchanged.
std::string DisplayFileName(const std::string& path);

}  // namespace pk
