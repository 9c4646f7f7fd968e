#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktopsystem.h"
#include "desktop/mimepackage.h"
#include "desktop/xdgplaces.h"

// The options on a freedesktop.org desktop (GNOME, KDE, Xfce and the others). The registry keys
// stand for the files that the desktop itself reads, so the dialog always shows what the desktop
// has:
//   \.dsk, \.sad = "diskimage"       the globs of our type in a shared-mime-info package
//   \diskimage = description          the type's comment in that package
//   \diskimage\Shell\open\command     a desktop entry for the type, the default in mimeapps.list
//   \diskimage\DefaultIcon = "path,N" icon N of the program as the type's icon in hicolor
//   HKCU ...\Shell Folders            the desktop folder and the applications menu, read only
// Deleting a key removes only what the program wrote. What an installed package of the program
// brings for every user (its desktop entry, MIME package and icons in the system data folders)
// counts as in place too, and is never touched: the dialog shows it and leaves it alone.
namespace pk {

inline constexpr std::string_view kMimeType = "application/x-sam-diskimage";
inline constexpr std::string_view kAssociationEntryId = "platterkin-diskimage.desktop";
inline constexpr std::string_view kProgramIconName = "platterkin";
#ifndef PLATTERKIN_APP_ID
#define PLATTERKIN_APP_ID "io.github.platterkin.Platterkin"
#endif
// The desktop entry that the program's package installs in the applications folder of a system
// data folder.
inline constexpr std::string_view kInstalledEntryId = PLATTERKIN_APP_ID ".desktop";

// Where each of the files lives.
struct XdgLayout {
  XdgPlaces places;
  std::string MimePackagePath() const { return places.dataHome + "/mime/packages/platterkin.xml"; }
  std::string AssociationEntryPath() const {
    return places.ApplicationsFolder() + "/" + std::string(kAssociationEntryId);
  }
  std::string MimeAppsPath() const { return places.configHome + "/mimeapps.list"; }
  std::string IconThemeFolder() const { return places.dataHome + "/icons/hicolor"; }
  std::string TypeIconPath() const { return IconThemeFolder() + "/scalable/mimetypes/application-x-sam-diskimage.svg"; }
  std::string ProgramIconPath() const { return IconThemeFolder() + "/scalable/apps/platterkin.svg"; }
  // What an installed package put in one of the system data folders.
  static std::string InstalledEntryPath(const std::string& dataDir) {
    return dataDir + "/applications/" + std::string(kInstalledEntryId);
  }
  static std::string InstalledTypePath(const std::string& dataDir) {
    return dataDir + "/mime/" + std::string(kMimeType) + ".xml";
  }
  static std::string InstalledTypeIconPath(const std::string& dataDir) {
    return dataDir + "/icons/hicolor/scalable/mimetypes/application-x-sam-diskimage.svg";
  }
};

// What the desktop must be told after the options were applied.
struct XdgChanges {
  bool mimeDatabase = false;
  bool applications = false;
  bool icons = false;
};

class XdgRegistry : public Registry {
 public:
  XdgRegistry(const XdgLayout& layout, std::string program, const ProgramIcons& icons, XdgChanges& changes);

  void SetRootKey(RootKey root) override;
  bool OpenKey(std::string_view key, bool canCreate) override;
  void CloseKey() override;
  std::string ReadString(std::string_view name) override;
  void WriteString(std::string_view name, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;

  // The keys this desktop has a meaning for.
  enum class Slot { None, Dsk, Sad, Type, Shell, Open, Command, Icon, ShellFolders };

 private:
  Slot Resolve(std::string_view key) const;
  bool Exists(Slot slot) const;
  std::string Read(Slot slot) const;
  void Write(Slot slot, std::string_view value);
  bool Delete(Slot slot);
  std::string ExtensionValue(std::string_view glob) const;
  // The first of the system data folders' files at `path(folder)` that exists, with its text.
  template <typename PathOf>
  std::optional<std::string> Installed(PathOf path) const;
  std::optional<std::string> TypeComment() const;
  std::optional<std::string> AssociationEntry() const;
  std::optional<std::string> TypeIcon() const;
  void SetGlobs(const std::vector<std::string>& globs, bool present);
  void WritePackage(const MimePackage& package);

  const XdgLayout& m_layout;
  std::string m_program;
  const ProgramIcons& m_icons;
  XdgChanges& m_changes;
  RootKey m_root = RootKey::ClassesRoot;
  Slot m_open = Slot::None;
  std::string m_openPath;
};

class XdgFilesAndFolders : public FilesAndFolders {
 public:
  bool FileExists(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
};

// Writes a desktop entry that starts the program, made executable so that desktops trust it as a
// launcher, and installs the program's icon for it.
class XdgLinkWriter : public LinkWriter {
 public:
  XdgLinkWriter(const XdgLayout& layout, const ProgramIcons& icons, XdgChanges& changes);
  void WriteLink(const std::string& linkPath, const std::string& program, const std::string& workingFolder) override;

 private:
  const XdgLayout& m_layout;
  const ProgramIcons& m_icons;
  XdgChanges& m_changes;
};

class XdgDesktop : public DesktopSystem {
 public:
  XdgDesktop(XdgPlaces places, std::string program, ProgramIcons icons);

  Registry& registry() override { return m_registry; }
  FilesAndFolders& files() override { return m_files; }
  LinkWriter& links() override { return m_links; }
  std::string ProgramFilePath() override { return m_program; }
  // Runs update-mime-database and update-desktop-database on the user's folders when they are
  // installed, and drops the program's icon once no shortcut uses it.
  void Settle() override;

  const XdgLayout& layout() const { return m_layout; }

 private:
  XdgLayout m_layout;
  std::string m_program;
  ProgramIcons m_icons;
  XdgChanges m_changes;
  XdgRegistry m_registry;
  XdgFilesAndFolders m_files;
  XdgLinkWriter m_links;
};

// The desktop entries the provision writes.
std::string AssociationEntryText(std::string_view program);
std::string LinkEntryText(std::string_view program, std::string_view workingFolder);

// Small file helpers; the writers create missing parent folders and throw FileError.
std::optional<std::string> ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, std::string_view text);
// Runs `tool` with one argument, without a shell and silently; false when it is not installed or
// did not succeed.
bool RunQuietly(const std::string& tool, const std::string& argument);
// The running program's file.
std::string RunningProgramPath();

}  // namespace pk
