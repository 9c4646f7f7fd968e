/*
 * Answers registry-style calls by reading and editing the desktop's own files. A key path is
 * resolved against the open key to a slot, and Exists, Read, Write and Delete then switch on that
 * slot, so a key must be opened before its value is read or written. No value is cached: each
 * query reads the files again. Queries look at the user's files and then at the system data
 * folders, while changes go to the user's files alone. A change also raises a flag in the shared
 * XdgChanges, which tells the owner what to refresh afterwards.
 */
#include <unistd.h>

#include <algorithm>

#include "desktop/desktopentry.h"
#include "desktop/mimeapps.h"
#include "desktop/mimepackage.h"
#include "desktop/options.h"
#include "desktop/xdgdesktop.h"
#include "image/containers.h"
#include "platform/fileerror.h"

namespace pk {

namespace {

using Slot = XdgRegistry::Slot;

// One row of the key table: the path below a root key, split into its components, and the slot it
// stands for.
struct KeyOfSlot {
  RootKey root;
  std::vector<std::string_view> parts;
  Slot slot;
};

// The order of the rows matters: DeleteKey walks them backwards, so a parent key has to stand
// before its subkeys.
const std::vector<KeyOfSlot>& Keys() {
  static const std::vector<KeyOfSlot> keys = {
      {RootKey::ClassesRoot, {".dsk"}, Slot::Dsk},
      {RootKey::ClassesRoot, {".sad"}, Slot::Sad},
      {RootKey::ClassesRoot, {"diskimage"}, Slot::Type},
      {RootKey::ClassesRoot, {"diskimage", "Shell"}, Slot::Shell},
      {RootKey::ClassesRoot, {"diskimage", "Shell", "open"}, Slot::Open},
      {RootKey::ClassesRoot, {"diskimage", "Shell", "open", "command"}, Slot::Command},
      {RootKey::ClassesRoot, {"diskimage", "DefaultIcon"}, Slot::Icon},
      {RootKey::CurrentUser,
       {"Software", "Microsoft", "Windows", "CurrentVersion", "Explorer", "Shell Folders"},
       Slot::ShellFolders},
  };
  return keys;
}

// True when `parts` begins with `prefix`.
bool StartsWith(const std::vector<std::string_view>& parts, const std::vector<std::string>& prefix) {
  // The size check keeps parts[i] in range below. Equal paths count as a prefix too, and an empty
  // prefix matches everything.
  if (prefix.size() > parts.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (!SameKeyName(parts[i], prefix[i])) return false;
  }
  return true;
}

// The globs a checked box gives our type: every extension of the image files of the box's layout,
// so .mgt files (the raw layout of .dsk ones) go with the DSK box. The first glob, the box's own
// extension, is the one whose owner the dialog shows.
std::vector<std::string> GlobsOf(Slot slot) {
  std::vector<std::string> globs;
  for (std::string_view extension : ImageExtensions(slot == Slot::Dsk ? Layout::Raw : Layout::Sad))
    globs.push_back("*" + std::string(extension));
  return globs;
}

std::string GlobOf(Slot slot) {
  return GlobsOf(slot).front();
}

bool RemovePath(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace

XdgRegistry::XdgRegistry(const XdgLayout& layout, std::string program, const ProgramIcons& icons, XdgChanges& changes)
    : m_layout(layout), m_program(std::move(program)), m_icons(icons), m_changes(changes) {}

// The open path belongs to the old root, so it can't stay open under the new one.
void XdgRegistry::SetRootKey(RootKey root) {
  CloseKey();
  m_root = root;
}

XdgRegistry::Slot XdgRegistry::Resolve(std::string_view key) const {
  const std::vector<std::string> parts = ResolveKeyPath(m_openPath, key);
  for (const KeyOfSlot& entry : Keys()) {
    // Equal length together with the prefix test makes this an exact match, by the key name
    // comparison of SameKeyName.
    if (entry.root == m_root && entry.parts.size() == parts.size() && StartsWith(entry.parts, parts)) {
      return entry.slot;
    }
  }
  return Slot::None;
}

bool XdgRegistry::OpenKey(std::string_view key, bool canCreate) {
  // The slot and the path both depend on m_openPath, so they are worked out before CloseKey clears
  // it. A failed open therefore leaves no key open, not the previous one.
  const Slot slot = Resolve(key);
  const std::string path = JoinKeyPath(ResolveKeyPath(m_openPath, key));
  CloseKey();
  // A key comes into being here with its value: creating one only opens it.
  if (slot == Slot::None || (!canCreate && !Exists(slot))) return false;
  m_open = slot;
  m_openPath = path;
  return true;
}

void XdgRegistry::CloseKey() {
  m_open = Slot::None;
  m_openPath.clear();
}

std::string XdgRegistry::ReadString(std::string_view name) {
  if (m_open == Slot::ShellFolders) {
    const XdgPlaces& places = m_layout.places;
    // The start menu and the program groups are both the applications menu, whose folders the
    // menus show; this desktop has no quick launch bar and no send-to folder.
    if (SameKeyName(name, "Desktop")) return places.DesktopFolder();
    if (SameKeyName(name, "Start Menu") || SameKeyName(name, "Programs")) return places.ApplicationsFolder();
    return {};
  }
  // Apart from the shell folders, a key has only its default value, the one with the empty name; a
  // named value reads as empty.
  if (!name.empty() || m_open == Slot::None) return {};
  return Read(m_open);
}

void XdgRegistry::WriteString(std::string_view name, std::string_view value) {
  if (m_open == Slot::None) throw RegistryError(m_openPath, name, "No key is open.");
  if (!name.empty()) throw RegistryError(m_openPath, name, "This desktop keeps no such value.");
  // A failure to write a file reaches the caller as a registry error that names the open key.
  try {
    Write(m_open, value);
  } catch (const FileError& error) {
    throw RegistryError(m_openPath, name, error.description());
  }
}

bool XdgRegistry::DeleteKey(std::string_view key) {
  const std::vector<std::string> parts = ResolveKeyPath(m_openPath, key);
  // An empty path would be a prefix of every key under the root and delete them all, so it is
  // refused.
  if (parts.empty()) return false;
  bool any = false;
  // Deepest first, so that the type's comment goes last.
  const std::vector<KeyOfSlot>& keys = Keys();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    // Subkeys go with their parent: deleting \diskimage visits the icon, the command, open, Shell
    // and then the type itself, while \.dsk reaches one slot only.
    if (it->root == m_root && StartsWith(it->parts, parts)) {
      try {
        // Delete stands first in the expression, so that it still runs once an earlier slot has
        // set any to true.
        any = Delete(it->slot) || any;
      } catch (const FileError&) {
        // A delete that fails leaves the key, which the next opening shows.
      }
    }
  }
  return any;
}

template <typename PathOf>
std::optional<std::string> XdgRegistry::Installed(PathOf path) const {
  for (const std::string& folder : m_layout.places.dataDirs) {
    // The order of dataDirs is the precedence: the first folder with a readable file wins, and
    // later ones aren't looked at.
    if (std::optional<std::string> text = ReadTextFile(path(folder))) return text;
  }
  return std::nullopt;
}

// The user's own files first, as the desktop reads them; then what a package installed.
std::optional<std::string> XdgRegistry::TypeComment() const {
  if (const std::optional<std::string> text = ReadTextFile(m_layout.MimePackagePath())) {
    // The user's package may hold globs and no comment, as when only an extension was given to the
    // type; the installed comment then still counts.
    if (std::optional<std::string> comment = ParseMimePackage(*text).comment) return comment;
  }
  // The type's file that update-mime-database made from the installed package.
  if (const std::optional<std::string> text = Installed(XdgLayout::InstalledTypePath)) {
    return ParseMimePackage(*text).comment;
  }
  return std::nullopt;
}

std::optional<std::string> XdgRegistry::AssociationEntry() const {
  if (std::optional<std::string> text = ReadTextFile(m_layout.AssociationEntryPath())) return text;
  return Installed(XdgLayout::InstalledEntryPath);
}

std::optional<std::string> XdgRegistry::TypeIcon() const {
  if (std::optional<std::string> text = ReadTextFile(m_layout.TypeIconPath())) return text;
  return Installed(XdgLayout::InstalledTypeIconPath);
}

bool XdgRegistry::Exists(Slot slot) const {
  switch (slot) {
    case Slot::Dsk:
    case Slot::Sad:
      // Another program's type gives a value as well, so the key exists even when the extension
      // isn't ours.
      return !ExtensionValue(GlobOf(slot)).empty();
    case Slot::Type:
      return TypeComment().has_value();
    // These three keys rest on one desktop entry, so they appear and vanish together.
    case Slot::Shell:
    case Slot::Open:
    case Slot::Command:
      return AssociationEntry().has_value();
    case Slot::Icon:
      return TypeIcon().has_value();
    case Slot::ShellFolders:
      return true;
    case Slot::None:
      break;
  }
  return false;
}

std::string XdgRegistry::Read(Slot slot) const {
  switch (slot) {
    case Slot::Dsk:
    case Slot::Sad:
      return ExtensionValue(GlobOf(slot));
    case Slot::Type:
      return TypeComment().value_or("");
    case Slot::Command: {
      const std::optional<std::string> text = AssociationEntry();
      // Only the program, the first word of Exec, is kept, and OpenCommand puts it back into the
      // registry's form. A missing entry, a missing Exec line or one that can't be split reads as
      // an empty command.
      const std::optional<std::string> exec = text ? KeyFileValue(*text, "Desktop Entry", "Exec") : std::nullopt;
      const auto arguments = exec ? SplitExec(*exec) : std::nullopt;
      return arguments && !arguments->empty() ? OpenCommand(arguments->front()) : std::string();
    }
    case Slot::Icon: {
      const std::optional<std::string> text = TypeIcon();
      if (!text) return {};
      for (std::size_t i = 0; i < m_icons.size(); ++i) {
        // The icon file doesn't record its number, so the number is found by comparing the whole
        // text with each of the program's icons. With m_icons[2] in the file, the result is the
        // location of icon 2.
        if (*text == m_icons[i]) return IconLocation(m_program, std::uint16_t(i));
      }
      return m_layout.TypeIconPath();  // an icon that is none of ours
    }
    default:
      return {};
  }
}

std::string XdgRegistry::ExtensionValue(std::string_view glob) const {
  const std::optional<std::string> text = ReadTextFile(m_layout.MimePackagePath());
  // For the user's own folder the package source decides, not the compiled globs2, so a glob just
  // written or removed shows before the database is rebuilt.
  bool ours = text && std::ranges::count(ParseMimePackage(*text).globs, std::string(glob)) > 0;
  // Another program's type for the extension, as the desktop's compiled databases have it; and
  // ours, when the program's package installed it for every user.
  std::optional<GlobOwner> other;
  std::vector<std::string> folders = {m_layout.places.dataHome};
  folders.insert(folders.end(), m_layout.places.dataDirs.begin(), m_layout.places.dataDirs.end());
  for (const std::string& folder : folders) {
    const std::optional<std::string> globs2 = ReadTextFile(folder + "/mime/globs2");
    if (!globs2) continue;
    std::optional<GlobOwner> owner = GlobOwnerIn(*globs2, glob, kMimeType);
    // The heaviest claim wins. On equal weights the earlier folder keeps it, and the user's folder
    // comes first.
    if (owner && (!other || owner->weight > other->weight)) other = owner;
    // The user's folder is left out because its package was judged above; a system folder counts
    // only when it gives our type at least kGlobWeight.
    if (folder != m_layout.places.dataHome && GlobWeightIn(*globs2, glob, kMimeType) >= kGlobWeight) ours = true;
  }
  // A tie goes to our type: another owner is reported only when its weight is above kGlobWeight,
  // or when the glob isn't ours at all.
  if (ours && (!other || other->weight <= kGlobWeight)) return std::string(kDocumentType);
  return other ? other->type : std::string();
}

void XdgRegistry::WritePackage(const MimePackage& package) {
  const std::string path = m_layout.MimePackagePath();
  // A package with nothing left in it is removed as a file, so that no empty type stays behind.
  if (package.empty()) {
    RemovePath(path);
  } else {
    WriteTextFile(path, MimePackageText(kMimeType, package));
  }
  m_changes.mimeDatabase = true;
}

void XdgRegistry::SetGlobs(const std::vector<std::string>& globs, bool present) {
  const std::optional<std::string> text = ReadTextFile(m_layout.MimePackagePath());
  // The package is read, changed and written back whole, because it also holds the comment and the
  // globs of the other box, which have to survive.
  MimePackage package = text ? ParseMimePackage(*text) : MimePackage{};
  bool changed = false;
  for (std::string_view glob : globs) {
    const auto found = std::ranges::find(package.globs, glob);
    // Skips a glob that is already in the wanted state, which also prevents duplicates when a box
    // is applied twice.
    if (present == (found != package.globs.end())) continue;
    if (present) {
      package.globs.emplace_back(glob);
    } else {
      package.globs.erase(found);
    }
    changed = true;
  }
  // With nothing changed, the file isn't touched and no rebuild of the MIME database is asked for.
  if (!changed) return;
  std::ranges::sort(package.globs);
  WritePackage(package);
}

void XdgRegistry::Write(Slot slot, std::string_view value) {
  switch (slot) {
    case Slot::Dsk:
    case Slot::Sad:
      if (value != kDocumentType) {
        throw RegistryError(m_openPath, "", "This desktop can give the extension only to \"diskimage\".");
      }
      SetGlobs(GlobsOf(slot), true);
      return;
    case Slot::Type: {
      // Starts from the existing package so that setting the comment keeps the globs already
      // there.
      const std::optional<std::string> text = ReadTextFile(m_layout.MimePackagePath());
      MimePackage package = text ? ParseMimePackage(*text) : MimePackage{};
      package.comment = std::string(value);
      WritePackage(package);
      return;
    }
    case Slot::Command: {
      // The shell's form: the program in quotes, then "%1" in quotes for the document. The
      // program's path may hold quotes itself, so it is everything between the outer ones.
      constexpr std::string_view kTail = "\" \"%1\"";
      // The tail has 6 characters, so a value of 7 or fewer has no room for a program: "" "%1" is
      // refused.
      if (value.size() <= 1 + kTail.size() || value.front() != '"' || !value.ends_with(kTail)) {
        throw RegistryError(m_openPath, "", "This desktop takes only \"program\" \"%1\" as the command.");
      }
      // Drops the opening quote and the tail: "/opt/p" "%1" has 13 characters, and the 13 - 1 - 6
      // = 6 from position 1 on are /opt/p.
      const std::string_view program = value.substr(1, value.size() - 1 - kTail.size());
      WriteTextFile(m_layout.AssociationEntryPath(), AssociationEntryText(program));
      // The user's other defaults live in this file too, so its text is edited and not replaced; a
      // missing file counts as empty.
      const std::string apps = ReadTextFile(m_layout.MimeAppsPath()).value_or("");
      WriteTextFile(m_layout.MimeAppsPath(), WithDefaultApplication(apps, kMimeType, kAssociationEntryId));
      m_changes.applications = true;
      return;
    }
    case Slot::Icon: {
      // The last comma is the separator, since the program's path may contain commas itself.
      const std::size_t comma = value.rfind(',');
      const std::uint16_t index = IconIndexFromLocation(value.substr(comma == std::string_view::npos ? 0 : comma));
      // Writing the index out again and comparing accepts only its plain form: ",2" passes, while
      // ",02" or ",2x" can't match. The test for a missing comma has to come first, because substr
      // throws on a start of npos.
      if (comma == std::string_view::npos || value.substr(0, comma) != m_program ||
          value.substr(comma) != "," + std::to_string(index)) {
        throw RegistryError(m_openPath, "", "This desktop takes only one of the program's own icons.");
      }
      WriteTextFile(m_layout.TypeIconPath(), m_icons[index]);
      m_changes.icons = true;
      return;
    }
    default:
      throw RegistryError(m_openPath, "", "This desktop keeps no such value.");
  }
}

bool XdgRegistry::Delete(Slot slot) {
  // Exists also sees what a package installed, so the steps below must cope with the user's own
  // file being absent.
  if (!Exists(slot)) return false;
  switch (slot) {
    case Slot::Dsk:
    case Slot::Sad:
      SetGlobs(GlobsOf(slot), false);  // another program's glob is none of ours
      return true;
    case Slot::Type: {
      const std::optional<std::string> text = ReadTextFile(m_layout.MimePackagePath());
      // Only the comment goes; globs still in the package keep the file alive, and WritePackage
      // removes it when none are left.
      MimePackage package = text ? ParseMimePackage(*text) : MimePackage{};
      package.comment.reset();
      WritePackage(package);
      return true;
    }
    case Slot::Command: {
      RemovePath(m_layout.AssociationEntryPath());
      if (const std::optional<std::string> apps = ReadTextFile(m_layout.MimeAppsPath())) {
        const std::string edited = WithoutDefaultApplication(*apps, kMimeType, kAssociationEntryId);
        // The file is rewritten only when our default was really in it, so a delete with nothing
        // to remove leaves it as it was.
        if (edited != *apps) WriteTextFile(m_layout.MimeAppsPath(), edited);
      }
      m_changes.applications = true;
      return true;
    }
    case Slot::Icon:
      RemovePath(m_layout.TypeIconPath());
      m_changes.icons = true;
      return true;
    default:
      return false;  // Shell and open go with the command
  }
}

}  // namespace pk
