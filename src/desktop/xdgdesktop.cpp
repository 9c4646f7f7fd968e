/*
 * Carries out the options on a freedesktop.org desktop, where shortcuts and associations are text
 * files. XdgDesktop hands one XdgChanges record to its registry and its link writer. The link
 * writer marks a changed icon there, and Settle reads the flags, refreshes what they concern and
 * clears them. Settle therefore has to come after the steps, as it does at the end of
 * ApplyOptions. Files are written through WriteTextFile, which first creates the folders above
 * them.
 */
#include "desktop/xdgdesktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <span>

#include "desktop/desktopentry.h"
#include "desktop/options.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"

// POSIX leaves this declaration to the program. RunQuietly passes it on so that tools see the same
// environment.
extern char** environ;

namespace pk {

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folders leading to `path`.
void MakeParentFolders(const std::string& path) {
  // The search starts at 1 to pass over the root's slash. For "/a/b/c" it creates "/a" and "/a/b"
  // but not the last part, which is the file. Folders that exist already are fine.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) ThrowFileError("create", folder);
  }
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
  struct stat st {};
  // No value means no readable regular file, which differs from an empty one. Checking the type
  // first avoids opening a pipe, which could block.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteTextFile(const std::string& path, std::string_view text) {
  MakeParentFolders(path);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  WriteFileAtomically(path, ConstBytes(bytes, text.size()));
}

// Runs a tool found through PATH with one argument and waits for it. No shell is involved, so
// spaces in the argument need no quoting. True only when the tool exits with 0; being ended by a
// signal counts as failure.
bool RunQuietly(const std::string& tool, const std::string& argument) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, so the constant strings are copied.
  std::string program = tool;
  std::string value = argument;
  char* argv[] = {program.data(), value.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the tool still runs, so only other errors end it.
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string RunningProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating null and cuts silently. A result that fills the buffer may be
  // cut, so it is given up as an empty path.
  return n > 0 && std::size_t(n) < sizeof buffer ? std::string(buffer, std::size_t(n)) : std::string();
}

std::string AssociationEntryText(std::string_view program) {
  // Kept out of the menus: it is there to open documents; the shortcuts are the launchers.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=SAM Coup\xC3\xA9 Platterkin\n"
         "Exec=" +
         EscapeEntryString(QuoteExecArgument(program)) +
         " %f\n"
         "MimeType=" +
         std::string(kMimeType) +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string LinkEntryText(std::string_view program, std::string_view workingFolder) {
  // Path is no command line, so it is escaped but not quoted. Icon is a theme name rather than a
  // file, which is why WriteLink also installs the icon.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=SAM Platterkin\n"
         "Exec=" +
         EscapeEntryString(QuoteExecArgument(program)) +
         "\n"
         "Path=" +
         EscapeEntryString(workingFolder) +
         "\n"
         "Icon=" +
         std::string(kProgramIconName) +
         "\n"
         "Terminal=false\n";
}

// ---------------------------------------------------------------------------------------------

bool XdgFilesAndFolders::FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool XdgFilesAndFolders::RemoveFile(const std::string& path) {
  // A folder, or a link to one, is left alone.
  return !IsFolder(path) && ::unlink(path.c_str()) == 0;
}

bool XdgFilesAndFolders::FolderExists(const std::string& path) {
  return IsFolder(path);
}

bool XdgFilesAndFolders::MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0;
}

bool XdgFilesAndFolders::RemoveFolder(const std::string& path) {
  // rmdir fails on a folder that is not empty, so a program group with other entries survives.
  return ::rmdir(path.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------------

XdgLinkWriter::XdgLinkWriter(const XdgLayout& layout, const ProgramIcons& icons, XdgChanges& changes)
    : m_layout(layout), m_icons(icons), m_changes(changes) {}

void XdgLinkWriter::WriteLink(const std::string& linkPath, const std::string& program,
                              const std::string& workingFolder) {
  try {
    const std::string iconPath = m_layout.ProgramIconPath();
    // The icon is written only when it is missing or different. With several shortcuts checked,
    // the later ones find it in place and do not mark a change again.
    if (ReadTextFile(iconPath) != m_icons[0]) {
      WriteTextFile(iconPath, m_icons[0]);
      m_changes.icons = true;
    }
    WriteTextFile(linkPath, LinkEntryText(program, workingFolder));
    // Executable wherever it is readable: desktops start only launchers marked so.
    struct stat st {};
    // Each read bit is copied to the execute bit two places lower: 0644 becomes 0755, and 0600
    // becomes 0700.
    if (::stat(linkPath.c_str(), &st) == 0)
      ::chmod(linkPath.c_str(), (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2));
  } catch (const FileError&) {
    // A shortcut that cannot be written is not there when the options are opened again.
  }
}

// ---------------------------------------------------------------------------------------------

XdgDesktop::XdgDesktop(XdgPlaces places, std::string program, ProgramIcons icons)
    : m_layout{std::move(places)},
      m_program(std::move(program)),
      m_icons(std::move(icons)),
      m_registry(m_layout, m_program, m_icons, m_changes),
      m_links(m_layout, m_icons, m_changes) {}

// Tidies up after the steps and tells the desktop. The tools' results are ignored, so a system
// without them keeps the written files all the same.
void XdgDesktop::Settle() {
  // The program's icon stays while a shortcut in one of the places this desktop names uses it.
  const std::string link(LinkFileName);
  const std::string applications = m_layout.places.ApplicationsFolder();
  const std::string desktop = m_layout.places.DesktopFolder();
  bool iconInUse = false;
  for (const std::string& folder : {desktop, applications, applications + std::string(GroupFolderName)}) {
    // A place without a name is skipped; otherwise the link would be looked for in the root
    // folder.
    if (!folder.empty() && m_files.FileExists(folder + link)) iconInUse = true;
  }
  // Runs before the flags are read, so that removing the icon refreshes the icon theme too.
  if (!iconInUse && ::unlink(m_layout.ProgramIconPath().c_str()) == 0) m_changes.icons = true;

  if (m_changes.mimeDatabase && IsFolder(m_layout.places.dataHome + "/mime")) {
    RunQuietly("update-mime-database", m_layout.places.dataHome + "/mime");
  }
  if (m_changes.applications && IsFolder(applications)) RunQuietly("update-desktop-database", applications);
  // Icon caches look at the theme folder's time to see that they are out of date.
  if (m_changes.icons) ::utimensat(AT_FDCWD, m_layout.IconThemeFolder().c_str(), nullptr, 0);
  // Cleared so that the next Settle acts only on new changes.
  m_changes = {};
}

std::unique_ptr<DesktopSystem> MakeSystemDesktop(const ProgramIcons& icons) {
  return std::make_unique<XdgDesktop>(XdgPlaces::FromEnvironment(), RunningProgramPath(), icons);
}

}  // namespace pk
