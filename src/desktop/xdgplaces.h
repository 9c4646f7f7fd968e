#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pk {

// The folders of the freedesktop.org base directory and user directory conventions.
struct XdgPlaces {
  std::string home;
  std::string dataHome;               // $XDG_DATA_HOME, or ~/.local/share
  std::string configHome;             // $XDG_CONFIG_HOME, or ~/.config
  std::vector<std::string> dataDirs;  // $XDG_DATA_DIRS, or /usr/local/share and /usr/share

  // From the environment; a relative path in a variable counts as unset, as the convention says.
  static XdgPlaces FromEnvironment();

  // The user's desktop folder as `xdg-user-dir DESKTOP` finds it (user-dirs.dirs, then
  // $XDG_DESKTOP_DIR, then ~/Desktop); empty when that folder does not exist.
  std::string DesktopFolder() const;
  std::string ApplicationsFolder() const { return dataHome + "/applications"; }
};

// The value of XDG_<name>_DIR in a user-dirs.dirs text, with $HOME replaced; none when unset.
std::optional<std::string> UserDirsValue(const std::string& text, const std::string& name, const std::string& home);

}  // namespace pk
