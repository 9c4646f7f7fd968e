/*
 * Takes names out of paths and fits them to the host: Windows gets unusable names altered and a
 * case-folded key, other systems get both back unchanged.
 */
#include "platform/paths.h"

namespace pk {

namespace {
#ifdef _WIN32
// The colon counts, so "C:disk.img" gives "disk.img".
constexpr std::string_view kSeparators = "/\\:";
#else
constexpr std::string_view kSeparators = "/";
#endif
}  // namespace

// The result points into the caller's text; a path ending in a separator gives an empty name.
std::string_view LastComponent(std::string_view path) {
  auto slash = path.find_last_of(kSeparators);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FileExtension(std::string_view path) {
  std::string_view name = LastComponent(path);
  auto dot = name.rfind('.');
  // The dot is kept: "a.tar.gz" gives ".gz", and ".profile" comes back whole.
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

#ifdef _WIN32

namespace {
bool IsDeviceName(std::string_view name) {
  // The device part ends at the first dot; blanks before it do not count.
  std::string stem = UpperAscii(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  // Empty for a bare "COM", which is therefore no device.
  const std::string_view number = std::string_view(stem).substr(3);
  // COM0 to COM9, and COM with a superscript 1, 2 or 3 (in UTF-8), likewise LPT.
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" || number == "\xC2\xB2" ||
         number == "\xC2\xB3";
}
}  // namespace

std::string HostFileName(std::string name) {
  for (char& ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || std::string_view("<>:\"|?*").find(ch) != std::string_view::npos) ch = '_';
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) name += '_';
  // Comes after the other changes: "nul." is "nul._" by now, its stem is still NUL, so it becomes
  // "_nul._".
  if (IsDeviceName(name)) name.insert(0, "_");
  return name;
}

// MutexName hashes this key, so spellings differing only in ASCII case share one lock.
std::string HostNameKey(std::string_view name) {
  return UpperAscii(name);
}

#else

std::string HostFileName(std::string name) {
  return name;
}

std::string HostNameKey(std::string_view name) {
  return std::string(name);
}

#endif

}  // namespace pk
