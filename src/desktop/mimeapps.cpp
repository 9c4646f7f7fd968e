/*
 * Edits one type's line in the default applications group by cutting the text into lines, letting
 * Find locate the group and the key, changing at most one entry and joining the lines again.
 * Nothing is kept between calls: each function takes the whole text and returns a result, and
 * storing it is up to the caller. Reading and editing share Find, so they agree on which line
 * counts when a group or key is repeated.
 */
#include "desktop/mimeapps.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace pk {

namespace {

constexpr std::string_view kGroup = "[Default Applications]";

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  // Each line gets a line break, so a text that lacked one at its end gains it.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = Trim(value.substr(start, end - start));
    // Empty items are dropped, so "a;;b;" gives a and b, and the closing semicolon adds nothing.
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

// Positions in the vector that Find was given; inserting or erasing a line makes them stale.
struct Found {
  std::optional<std::size_t> groupLine;  // the group's header
  std::size_t groupEnd = 0;              // the line after the group's last key line
  std::optional<std::size_t> keyLine;
};

Found Find(const std::vector<std::string>& lines, std::string_view type) {
  Found found;
  bool inGroup = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (!line.empty() && line.front() == '[') {
      // Only the first group of this name counts. A second header like it ends the search within
      // the group, just as a foreign header does.
      inGroup = line == kGroup && !found.groupLine;
      if (inGroup) {
        found.groupLine = i;
        found.groupEnd = i + 1;
      }
      continue;
    }
    if (!inGroup || line.empty() || line.front() == '#') continue;
    // Blank lines and comments do not move the end, so a new key lands right below the last one
    // and above the gap before the next group. With the header at 0, a key at 1 and a blank at 2,
    // it is 2.
    found.groupEnd = i + 1;
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && Trim(line.substr(0, equals)) == type && !found.keyLine) found.keyLine = i;
  }
  return found;
}

std::string KeyLine(std::string_view type, const std::vector<std::string>& ids) {
  std::string line = std::string(type) + "=";
  for (const std::string& id : ids) line += id + ";";
  return line;
}

}  // namespace

std::vector<std::string> DefaultApplications(std::string_view text, std::string_view type) {
  const std::vector<std::string> lines = Lines(text);
  const Found found = Find(lines, type);
  if (!found.keyLine) return {};
  const std::string& line = lines[*found.keyLine];
  // The equals sign is certain to be there, as Find accepts no key line without one.
  return SplitList(std::string_view(line).substr(line.find('=') + 1));
}

std::string WithDefaultApplication(std::string_view text, std::string_view type, std::string_view desktopId) {
  std::vector<std::string> lines = Lines(text);
  const Found found = Find(lines, type);
  if (found.keyLine) {
    std::vector<std::string> ids = DefaultApplications(text, type);
    // Removed before it is put in front, so the entry is not listed twice: adding b to "a;b;"
    // gives "b;a;".
    ids.erase(std::remove(ids.begin(), ids.end(), desktopId), ids.end());
    ids.insert(ids.begin(), std::string(desktopId));
    lines[*found.keyLine] = KeyLine(type, ids);
  } else if (found.groupLine) {
    // For a group without keys this is the line below its header, and for a group that closes the
    // text it is the end of the vector, where insert is valid too.
    lines.insert(lines.begin() + std::ptrdiff_t(found.groupEnd), KeyLine(type, {std::string(desktopId)}));
  } else {
    // Sets the new group off with a blank line, unless the text is empty or already ends in one.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kGroup);
    lines.push_back(KeyLine(type, {std::string(desktopId)}));
  }
  return Join(lines);
}

std::string WithoutDefaultApplication(std::string_view text, std::string_view type, std::string_view desktopId) {
  std::vector<std::string> lines = Lines(text);
  const Found found = Find(lines, type);
  if (!found.keyLine) return std::string(text);
  std::vector<std::string> ids = DefaultApplications(text, type);
  const auto end = std::remove(ids.begin(), ids.end(), desktopId);
  // With nothing to remove the text is returned as it came, without Join, which could add a final
  // line break.
  if (end == ids.end()) return std::string(text);
  ids.erase(end, ids.end());
  if (ids.empty()) {
    // The group's header stays, even when this was its last key.
    lines.erase(lines.begin() + std::ptrdiff_t(*found.keyLine));
  } else {
    lines[*found.keyLine] = KeyLine(type, ids);
  }
  return Join(lines);
}

}  // namespace pk
