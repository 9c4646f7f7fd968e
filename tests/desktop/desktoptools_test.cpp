// The freedesktop.org provision judged by the desktop's own tools: xdg-mime (through GLib's gio
// and through File::MimeInfo's mimetype), desktop-file-validate, gio launch and xdg-user-dir, all
// run on a home folder of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "desktop/mimepackage.h"
#include "desktop/options.h"
#include "desktop/xdgdesktop.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

namespace fs = std::filesystem;

// Looks through PATH in order, as a shell does, and takes the first match that may be executed.
// Where PATH is not set, two usual folders stand in. A tool found nowhere still gives a path in
// /usr/bin, so the failure appears when it is run.
std::string Which(const std::string& tool) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');) {
    const std::string candidate = dir + "/" + tool;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "/usr/bin/" + tool;
}

// Takes blanks and line breaks off the end only; those at the start or inside stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Runs a tool found on PATH; its standard output without the final line break.
std::string RunTool(const std::string& tool, const std::vector<std::string>& args, int* status = nullptr) {
  // Standard error is dropped here. A test that wants to show it calls RunProcess itself.
  const test::ProcessResult result = test::RunProcess(Which(tool), args);
  if (status) *status = result.status;
  return Trimmed(result.out);
}

// A home of its own, announced to the tools through the environment, and the "program" in a
// folder whose name holds a blank and quotes: a script that notes where and with what it ran.
class DesktopToolsTest : public ::testing::Test {
 protected:
  // The order matters: the folders and variables come first, because XdgPlaces::FromEnvironment
  // reads them when system is made at the end. The variables belong to the whole test process, so
  // each one is set or cleared anew for every test, including XDG_DATA_DIRS, which one test
  // changes.
  void SetUp() override {
    home = temp.file("home");
    fs::create_directories(home + "/Desktop");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
    ::unsetenv("XDG_CONFIG_DIRS");
    ::unsetenv("XDG_DESKTOP_DIR");
    UseDesktop("");

    // Blank, double quotes and apostrophe in one folder name: each needs care when a path is
    // written into the Exec line of a desktop entry.
    const std::string folder = temp.file("SAM \"tools\" it's");
    fs::create_directories(folder);
    program = folder + "/platterkin";
    // The script writes its working folder, the number of arguments and then each argument on a
    // line of its own. It finds ran.txt through its own path ($0), so it works from whatever
    // folder it is started in.
    test::WriteFile(program, Bytes("#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > "
                                   "\"$(dirname \"$0\")/ran.txt\"\n"));
    ::chmod(program.c_str(), 0755);
    ranFile = folder + "/ran.txt";
    // Needs both the environment and the program's path from above. The three icons differ in
    // colour, so that no two have the same contents.
    system = std::make_unique<XdgDesktop>(XdgPlaces::FromEnvironment(), program,
                                          ProgramIcons{Svg("#336"), Svg("#363"), Svg("#633")});
  }

  // Two iterators in braces build the vector from the range: they cannot be taken for two byte
  // values.
  static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  static std::string Svg(const char* colour) {
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><rect width=\"32\" "
               "height=\"32\" fill=\"") +
           colour + "\"/></svg>\n";
  }
  // xdg-mime asks GLib's gio on GNOME and File::MimeInfo's mimetype on a desktop it does not know.
  static void UseDesktop(const char* name) {
    // An empty name removes the variable instead of setting it to "". The other three are removed
    // too, since xdg-mime could otherwise recognise the desktop that the tests happen to run on.
    if (*name) {
      ::setenv("XDG_CURRENT_DESKTOP", name, 1);
    } else {
      ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    ::unsetenv("KDE_FULL_SESSION");
    ::unsetenv("GNOME_DESKTOP_SESSION_ID");
    ::unsetenv("DESKTOP_SESSION");
  }
  // Each file has the same 1024 zero bytes, so nothing but its name can decide the type.
  std::string FileType(const std::string& name) {
    const std::string path = temp.file(name);
    test::WriteFile(path, std::vector<std::uint8_t>(1024, 0));
    return RunTool("xdg-mime", {"query", "filetype", path});
  }
  std::string DefaultFor(const std::string& type) { return RunTool("xdg-mime", {"query", "default", type}); }

  // What the script noted on its last run, waiting for it a little: gio starts it and returns.
  std::vector<std::string> Ran() {
    // Waits at most 100 * 50 ms, five seconds, for the file to appear. The shell creates it before
    // the first line is written, hence the further 50 ms before reading.
    for (int i = 0; i < 100 && !fs::exists(ranFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // If the script never ran, the text is empty and so is the list; the test then fails on the
    // number of lines.
    std::istringstream in(ReadTextFile(ranFile).value_or(""));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removed so that the next call waits for the next run and does not read this one again.
    fs::remove(ranFile);
    return lines;
  }

  // Goes the way of the options dialog: read the present state, change it, apply the whole. What
  // is not set here keeps the value that was read.
  void Apply(bool dsk, bool sad, std::uint16_t icon, bool shortcuts) {
    OptionsState state = ReadOptions(*system);
    state.dsk = dsk;
    state.sad = sad;
    state.IconIndex = icon;
    // A shortcut that is not enabled stays unchecked even when shortcuts are asked for.
    for (Shortcut& shortcut : state.shortcuts) shortcut.checked = shortcuts && shortcut.enabled;
    ApplyOptions(*system, state);
  }

  // Declared first and so destroyed last: the folder outlives system, which works on paths inside
  // it.
  test::TempDir temp;
  std::string home;
  std::string program;
  std::string ranFile;
  std::unique_ptr<XdgDesktop> system;
};

TEST_F(DesktopToolsTest, AfterOkTheDesktopOpensDiskImagesWithTheProgram) {
  Apply(true, false, 0, true);
  const XdgLayout& layout = system->layout();

  for (const char* desktop : {"", "GNOME"}) {
    SCOPED_TRACE(desktop);
    // Both ways by which xdg-mime finds a type must agree, so the same names are asked once for
    // each.
    UseDesktop(desktop);
    EXPECT_EQ(FileType("games.dsk"), "application/x-sam-diskimage");
    EXPECT_EQ(FileType("GAMES2.DSK"), "application/x-sam-diskimage");
    EXPECT_EQ(FileType("games.mgt"), "application/x-sam-diskimage");  // the raw layout goes with DSK
    EXPECT_NE(FileType("games.sad"), "application/x-sam-diskimage");  // SAD unchecked
  }
  UseDesktop("");
  EXPECT_EQ(DefaultFor("application/x-sam-diskimage"), "platterkin-diskimage.desktop");

  // One shortcut on the desktop, one among the applications and one in a subfolder there, whose
  // name holds an accented letter as the two UTF-8 bytes C3 A9.
  const std::string links[] = {home + "/Desktop/SAM Platterkin.desktop",
                               layout.places.ApplicationsFolder() + "/SAM Platterkin.desktop",
                               layout.places.ApplicationsFolder() + "/SAM Coup\xC3\xA9/SAM Platterkin.desktop"};
  for (const std::string& entry : {layout.AssociationEntryPath(), links[0], links[1], links[2]}) {
    SCOPED_TRACE(entry);
    int status = -1;
    // Called without RunTool because the failure message below wants standard error too.
    const test::ProcessResult result = test::RunProcess(Which("desktop-file-validate"), {entry});
    status = result.status;
    EXPECT_EQ(status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("error:"), std::string::npos) << result.out;
  }

  // The entries start the program, path with blank and quotes and all, as GLib reads them.
  const std::string image = temp.file("my disk's \"best\".dsk");
  // The image's name is awkward as well, so the quoting is tested both in the entry's text and in
  // the argument it passes on. An empty file will do: the script never opens it.
  test::WriteFile(image, {});
  RunTool("gio", {"launch", layout.AssociationEntryPath(), image});
  const std::vector<std::string> opened = Ran();  // in whatever folder the desktop starts it
  // One argument gives three lines: folder, "1" and the path. An image path split at its blanks
  // would give more. The count is asserted before the lines are read by index.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1], "1");
  EXPECT_EQ(opened[2], image);
  RunTool("gio", {"launch", links[0]});
  // The shortcut passes no file, so the count is "0" and no argument follows. Unlike the
  // association entry it must start in the program's own folder.
  EXPECT_EQ(Ran(), (std::vector<std::string>{fs::path(program).parent_path().string(), "0"}));
}

TEST_F(DesktopToolsTest, UncheckingTakesBackOnlyWhatTheProgramWrote) {
  // Another program, registered the way packages do it.
  const std::string data = home + "/.local/share";
  // This text is compared whole at the end, so changed order, an added line or a leftover empty
  // section would count as damage.
  WriteTextFile(
      home + "/.config/mimeapps.list",
      "[Default Applications]\ntext/x-other=other.desktop;\n\n[Added Associations]\ntext/x-other=other.desktop;\n");
  WriteTextFile(data + "/mime/packages/other.xml",
                "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                "  <mime-type type=\"text/x-other\"><comment>Other</comment><glob pattern=\"*.pkother\"/></mime-type>\n"
                "</mime-info>\n");
  WriteTextFile(data + "/applications/other.desktop",
                "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/x-other;\n");
  // The other type is known to the tools only once the database is built, so this has to come
  // before any question about it.
  RunTool("update-mime-database", {data + "/mime"});

  // Everything is switched on first, and the assertion after it proves that there is something to
  // take back. Otherwise the checks that follow could pass without any work done.
  Apply(true, true, 1, true);
  ASSERT_EQ(FileType("a.sad"), "application/x-sam-diskimage");
  Apply(false, false, 1, false);

  EXPECT_NE(FileType("b.dsk"), "application/x-sam-diskimage");
  EXPECT_NE(FileType("b.sad"), "application/x-sam-diskimage");
  // xdg-mime prints nothing for a type without a default, so an empty answer means that the
  // association is gone.
  EXPECT_EQ(DefaultFor("application/x-sam-diskimage"), "");
  EXPECT_EQ(FileType("c.pkother"), "text/x-other");
  EXPECT_EQ(DefaultFor("text/x-other"), "other.desktop");
  EXPECT_EQ(
      ReadTextFile(home + "/.config/mimeapps.list"),
      "[Default Applications]\ntext/x-other=other.desktop;\n\n[Added Associations]\ntext/x-other=other.desktop;\n");
  // The program's own files are gone; the other program's stay. (The databases that the tools
  // build, in mime/ and applications/mimeinfo.cache, are theirs.)
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    const std::string relative = entry.path().lexically_relative(data).string();
    // rfind with position 0 asks whether the path starts with "mime/". The package files in that
    // folder are skipped along with the databases, which is why two of them are checked by name
    // below.
    if (entry.is_regular_file() && relative.rfind("mime/", 0) != 0 && relative != "applications/mimeinfo.cache") {
      left.push_back(relative);
    }
  }
  EXPECT_EQ(left, std::vector<std::string>{"applications/other.desktop"});
  EXPECT_FALSE(fs::exists(data + "/mime/packages/platterkin.xml"));
  EXPECT_TRUE(fs::exists(data + "/mime/packages/other.xml"));
  EXPECT_FALSE(fs::exists(home + "/Desktop/SAM Platterkin.desktop"));
}

// The package installed in a system data folder of its own, compiled by the desktop's tool.
TEST_F(DesktopToolsTest, TheInstalledMimePackageGivesEveryImageFileOurTypeAndOkLeavesIt) {
  const std::string installed = temp.file("usr/share");
  WriteTextFile(installed + "/mime/packages/platterkin.xml",
                MimePackageText(kMimeType, InstalledMimePackage(), kInstalledPackageNote));
  // The tool must have nothing to say on standard output.
  ASSERT_EQ(RunTool("update-mime-database", {installed + "/mime"}), "");
  ::setenv("XDG_DATA_DIRS", (installed + ":/usr/share").c_str(), 1);
  // Made again because SetUp built system before XDG_DATA_DIRS named this folder; FromEnvironment
  // has to read the variable a second time.
  system = std::make_unique<XdgDesktop>(XdgPlaces::FromEnvironment(), program,
                                        ProgramIcons{Svg("#336"), Svg("#363"), Svg("#633")});

  for (const char* desktop : {"", "GNOME"}) {
    SCOPED_TRACE(desktop);
    UseDesktop(desktop);
    // Upper and lower case, all three endings, plain and gzipped. The check after the loop is the
    // other side: a plain .gz must not be claimed as a disk image.
    for (const char* name : {"a.dsk", "B.SAD", "c.mgt", "d.dsk.gz", "e.sad.gz", "f.MGT.GZ"}) {
      EXPECT_EQ(FileType(name), "application/x-sam-diskimage") << name;
    }
    EXPECT_NE(FileType("g.gz"), "application/x-sam-diskimage");
  }
  UseDesktop("");
  OptionsState state = ReadOptions(*system);
  // Apply has not been called in this test, so both boxes are checked on the strength of the
  // installed package alone.
  EXPECT_TRUE(state.dsk && state.sad);

  // Maps each path to its contents. Comparing two such maps shows changed, added and removed files
  // alike.
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(installed)) {
    if (entry.is_regular_file()) before[entry.path().string()] = ReadTextFile(entry.path().string()).value_or("");
  }
  state.dsk = state.sad = false;
  ApplyOptions(*system, state);
  std::map<std::string, std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(installed)) {
    if (entry.is_regular_file()) after[entry.path().string()] = ReadTextFile(entry.path().string()).value_or("");
  }
  EXPECT_EQ(after, before);
  // Unchecking both does not reach into the system folder, so a new image file still gets its type
  // from there.
  EXPECT_EQ(FileType("h.dsk"), "application/x-sam-diskimage");
}

TEST_F(DesktopToolsTest, ReopeningShowsExactlyWhatWasApplied) {
  // The passes share one home, so each must also replace what the one before left: the second
  // takes away DSK and the shortcuts, the third brings them back and drops SAD.
  for (const auto& [dsk, sad, icon] : {std::tuple{true, true, 0}, {false, true, 1}, {true, false, 2}}) {
    SCOPED_TRACE(icon);
    Apply(dsk, sad, std::uint16_t(icon), icon != 1);
    // A new object, so what ReadOptions returns has to come from what was stored and not from the
    // memory of the one that applied it.
    system = std::make_unique<XdgDesktop>(XdgPlaces::FromEnvironment(), program,
                                          ProgramIcons{Svg("#336"), Svg("#363"), Svg("#633")});
    const OptionsState state = ReadOptions(*system);
    EXPECT_EQ(state.dsk, dsk);
    EXPECT_EQ(state.sad, sad);
    EXPECT_EQ(state.IconIndex, icon);
    for (const Shortcut& shortcut : state.shortcuts) EXPECT_EQ(shortcut.checked, shortcut.enabled && icon != 1);
    UseDesktop("GNOME");
    // Compares two truth values: the desktop must give the type when SAD was applied and must not
    // when it was not.
    EXPECT_EQ(FileType("x.sad") == "application/x-sam-diskimage", sad);
    UseDesktop("");
  }
}

TEST_F(DesktopToolsTest, TheDesktopFolderIsTheOneXdgUserDirNames) {
  // No setting at all, a plain folder, and a folder with a blank that stands after a comment and
  // another entry.
  const char* settings[] = {
      "",
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
      "# written by hand\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/My Desk\"\n",
  };
  for (const char* setting : settings) {
    SCOPED_TRACE(setting);
    WriteTextFile(home + "/.config/user-dirs.dirs", setting);
    // The expected folder is asked of the tool, not written down here. SetUp cleared
    // XDG_DESKTOP_DIR, so the file just written decides.
    const std::string expected = RunTool("xdg-user-dir", {"DESKTOP"});
    fs::create_directories(expected);
    // Reads the places afresh in each pass; system was built before any of these settings existed.
    EXPECT_EQ(XdgPlaces::FromEnvironment().DesktopFolder(), expected);
  }
}

}  // namespace
}  // namespace pk
