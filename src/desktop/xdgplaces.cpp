/*
 * Works out the user's data, configuration and desktop folders from environment variables, with
 * fallbacks under the home folder. FromEnvironment settles home first, since the other fallbacks
 * are built on it. DesktopFolder later reads user-dirs.dirs from the configuration folder, has
 * UserDirsValue parse it, and turns to a variable and then a default name when that gives nothing.
 */
#include "desktop/xdgplaces.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pk {

namespace {

std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  // getpwuid gives null when the user has no entry in the password database; the root folder is
  // then the last resort.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

XdgPlaces XdgPlaces::FromEnvironment() {
  XdgPlaces places;
  places.home = HomeFolder();
  places.dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (places.dataHome.empty()) places.dataHome = places.home + "/.local/share";
  places.configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (places.configHome.empty()) places.configHome = places.home + "/.config";
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // Unset and empty both give the two defaults, but a list of only relative paths leaves dataDirs
  // empty, because entries are filtered after this choice.
  std::istringstream list(dirs && dirs[0] ? dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty() && dir.front() == '/') places.dataDirs.push_back(dir);
  }
  return places;
}

std::optional<std::string> UserDirsValue(const std::string& text, const std::string& name, const std::string& home) {
  // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" or XDG_DESKTOP_DIR="/absolute"; the file
  // allows no other expansion. The last assignment counts, as when a shell reads the file.
  const std::string key = "XDG_" + name + "_DIR=";
  std::optional<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string raw = line.substr(start + key.size());
    std::string value;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && i + 1 < raw.size()) {
        value += raw[++i];
      } else if (!quoted && (c == ' ' || c == '\t' || c == '#')) {
        break;
      } else {
        value += c;
      }
    }
    // $HOME counts only as a whole first component: with home /home/u, $HOME/Desktop becomes
    // /home/u/Desktop, while $HOMEDIR/x fails here and is skipped below for lacking a leading
    // slash.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = value;
  }
  return found;
}

std::string XdgPlaces::DesktopFolder() const {
  std::optional<std::string> folder;
  std::ifstream file(configHome + "/user-dirs.dirs");
  if (file) {
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    folder = UserDirsValue(text, "DESKTOP", home);
  }
  if (!folder) {
    const std::string variable = AbsoluteFromEnvironment("XDG_DESKTOP_DIR");
    folder = variable.empty() ? home + "/Desktop" : variable;
  }
  // A configured folder that is missing gives an empty result, not a try of the next source.
  return IsFolder(*folder) ? *folder : std::string();
}

}  // namespace pk
