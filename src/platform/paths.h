#pragma once

#include <string>
#include <string_view>

namespace pk {

// The last component of a path: everything after its last "/" (and, on Windows, "\" or ":").
std::string_view LastComponent(std::string_view path);
// The extension of the last component, from its last "." on (the dot included), or empty.
std::string_view FileExtension(std::string_view path);
// ASCII a-z to A-Z; every other byte unchanged.
std::string UpperAscii(std::string_view text);

}  // namespace pk
