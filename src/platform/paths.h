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

// A name (without separators) that the host's file system takes as one plain file in the folder
// it is written to. On Windows the characters it reserves (< > : " | ? * and C0 controls) become
// "_", a name ending in "." or " " gets a "_" after it (Windows would drop them), and a device
// name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or without an extension) gets a "_" in front.
// Other systems take any such name, so it comes back unchanged there.
std::string HostFileName(std::string name);
// The key under which the host's file system tells names apart: the name itself, or on Windows,
// whose file names ignore letter case, the name with ASCII letters in capitals.
std::string HostNameKey(std::string_view name);

}  // namespace pk
