#include "host/pcnames.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/paths.h"
#include "samfs/text.h"

namespace pk {

namespace {

// "name_2.ext" for the second file of a name: the number goes before the extension.
std::string WithSuffix(const std::string& name, int n) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "_" + std::to_string(n);
  return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

}  // namespace

std::string PcFileName(std::string_view samName) {
  return HostFileName(Latin1ToUtf8(SafePcFileName(TrimName(samName))));
}

std::string FloppyImageFileName(std::string_view diskName) {
  if (TrimName(diskName).empty()) return "Untitled.dsk";
  return PcFileName(diskName) + ".dsk";
}

std::vector<std::string> UniquePcNames(const std::vector<std::string>& samNames) {
  std::vector<std::string> names;
  names.reserve(samNames.size());
  std::unordered_set<std::string> taken;  // by HostNameKey: on Windows "Game" and "GAME" are one file
  // The next number to try for each name, so that a run of equal names never tries a number
  // twice: each failed try meets a name of the set, and each name is met at most once this way.
  std::unordered_map<std::string, int> next;
  for (const std::string& samName : samNames) {
    const std::string base = PcFileName(samName);
    std::string name = base;
    if (taken.count(HostNameKey(name))) {
      int& n = next.try_emplace(HostNameKey(base), 2).first->second;
      do {
        name = WithSuffix(base, n++);
      } while (taken.count(HostNameKey(name)));
    }
    taken.insert(HostNameKey(name));
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace pk
