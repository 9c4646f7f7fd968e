/*
 * Builds the key paths and error messages that a registry works with. ResolveKeyPath cuts a path
 * into parts, JoinKeyPath puts them back with single backslashes and none in front, and
 * SameKeyName compares the result.
 */
#include "desktop/registry.h"

namespace pk {

namespace {

std::string ErrorText(std::string_view key, std::string_view name, std::string_view reason) {
  // Joined key paths carry no leading backslash, so one is put in front here: key "diskimage" and
  // name "x" show as '\diskimage\x'. The default value, whose name is empty, shows the key alone.
  std::string shown = "\\" + std::string(key);
  if (!name.empty()) shown += "\\" + std::string(name);
  std::string text = "Failed to set data for '" + shown + "'";
  if (!reason.empty()) text += ": " + std::string(reason);
  return text;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void AppendParts(std::vector<std::string>& parts, std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    // Leading, trailing and doubled separators yield empty parts, skipped here: "\.dsk" gives just
    // ".dsk".
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

RegistryError::RegistryError(std::string_view key, std::string_view name, std::string_view reason)
    : std::runtime_error(ErrorText(key, name, reason)) {}

std::vector<std::string> ResolveKeyPath(std::string_view current, std::string_view path) {
  std::vector<std::string> parts;
  // With "a\b" open, "c" resolves to a, b, c, but "\c" to c alone.
  if (path.empty() || path.front() != '\\') AppendParts(parts, current);
  AppendParts(parts, path);
  return parts;
}

std::string JoinKeyPath(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += '\\';
    joined += part;
  }
  return joined;
}

bool SameKeyName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace pk
