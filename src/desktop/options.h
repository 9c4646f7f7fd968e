#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/desktopsystem.h"

// The options dialog without its widgets: what it shows when it opens, read from the registry
// and the shortcut places, and how OK makes them match the check boxes.
namespace pk {

inline constexpr std::uint16_t IconCount = 3;
inline constexpr std::uint16_t kDefaultIconIndex = 2;

#ifdef _WIN32
inline constexpr std::string_view LinkFileName = "\\SAM Platterkin.lnk";
inline constexpr std::string_view GroupFolderName = "\\SAM Coup\xC3\xA9";
#else
// A desktop entry is the shortcut of a freedesktop.org desktop.
inline constexpr std::string_view LinkFileName = "/SAM Platterkin.desktop";
inline constexpr std::string_view GroupFolderName = "/SAM Coup\xC3\xA9";
#endif

inline constexpr std::string_view kDocumentType = "diskimage";
inline constexpr std::string_view kDocumentTypeName = "SAM Coup\xC3\xA9 diskimage";

// Under RootKey::ClassesRoot.
inline constexpr std::string_view kDskKey = "\\.dsk";
inline constexpr std::string_view kSadKey = "\\.sad";
inline constexpr std::string_view kTypeKey = "\\diskimage";
inline constexpr std::string_view kCommandKey = "\\diskimage\\Shell\\open\\command";
inline constexpr std::string_view kIconKey = "\\diskimage\\DefaultIcon";
// Under RootKey::CurrentUser.
inline constexpr std::string_view kShellFoldersKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kMapGroupsKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";

// The shortcut places in the order in which they are shown and applied.
enum ShortcutPlace : int { kDesktop = 0, kQuickLaunch, kStartMenu, kSendTo, kProgramGroup, kShortcutPlaces };

struct Shortcut {
  std::string link;      // the shortcut file
  bool enabled = false;  // the system names a folder for it
  bool checked = false;  // the shortcut file exists (when shown); wanted (when applied)
};

struct OptionsState {
  std::uint16_t IconIndex = kDefaultIconIndex;
  bool dsk = false;
  bool sad = false;
  std::array<Shortcut, kShortcutPlaces> shortcuts;
  std::string groupFolder;  // the program group's folder
};

// The program's folder: its path up to and including the last separator.
std::string ProgramFolder(std::string_view programPath);
// "\"<path>\" \"%1\"", the command that opens a document with the program.
std::string OpenCommand(std::string_view programPath);
// "<path>,<index>".
std::string IconLocation(std::string_view programPath, std::uint16_t index);
// The icon number of a "path,N" value: the leading number after the first comma; 0 when none;
// the default icon without a comma or for a number outside the program's icons.
std::uint16_t IconIndexFromLocation(std::string_view value);
// The spin button: the lower arrow goes to the next icon, the upper to the previous, with no
// wrap-around.
std::uint16_t NextIcon(std::uint16_t index);
std::uint16_t PreviousIcon(std::uint16_t index);

// What the dialog shows when it opens. Reads only.
OptionsState ReadOptions(DesktopSystem& system);
// Makes the registry and the shortcuts match `state`, in a fixed order of steps. A registry
// value that cannot be written throws RegistryError at its step; the steps before stay done.
void ApplyOptions(DesktopSystem& system, const OptionsState& state);

}  // namespace pk
