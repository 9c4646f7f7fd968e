/*
 * Runs the same ReadOptions and ApplyOptions against XdgDesktop, which answers registry keys from
 * desktop entries, MIME packages, icons and mimeapps settings on disk. Real files in a temporary
 * folder stand for the user's home and the system's data folder. Tests check the files themselves
 * and then what a newly built XdgDesktop reads back from them. System() creates the object under
 * test, so it has to be called before a test uses the system member.
 */
#include "desktop/xdgdesktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "desktop/desktopentry.h"
#include "desktop/mimeapps.h"
#include "desktop/mimepackage.h"
#include "desktop/options.h"
#include "support/tempdir.h"

namespace pk {
namespace {

namespace fs = std::filesystem;

// A missing file gives a visible marker, so a comparison fails with a readable message and an
// empty file stays distinguishable.
std::string Text(const std::string& path) {
  return ReadTextFile(path).value_or("<missing>");
}

// A user's home and a system data folder in a temporary folder.
class XdgDesktopTest : public ::testing::Test {
 protected:
  // Only the home and its Desktop folder are created. The data, configuration and system folders
  // stay missing until something writes to them, which lets tests check that reading creates
  // nothing.
  XdgDesktopTest() {
    places.home = temp.file("home");
    places.dataHome = places.home + "/.local/share";
    places.configHome = places.home + "/.config";
    places.dataDirs = {temp.file("system")};
    fs::create_directories(places.home + "/Desktop");
  }
  // Builds a new XdgDesktop on the same places, so whatever it reports must come from disk. The
  // previous object is destroyed: fetch registry() and layout() again after each call. An empty
  // program stands for kProgram.
  XdgDesktop& System(const std::string& program = "") {
    system = std::make_unique<XdgDesktop>(places, program.empty() ? kProgram : program, kIcons);
    return *system;
  }
  std::string Applications() const { return places.ApplicationsFolder(); }
  std::string Group() const { return Applications() + std::string(GroupFolderName); }
  std::string Link(const std::string& folder) const { return folder + std::string(LinkFileName); }

  const std::string kProgram = "/opt/sam tools/platterkin";
  // The three texts differ, so the content of an icon file tells which index it stands for.
  const ProgramIcons kIcons = {"<svg>program</svg>\n", "<svg>page</svg>\n", "<svg>floppy</svg>\n"};
  // Declared before system and therefore destroyed after it.
  test::TempDir temp;
  XdgPlaces places;
  std::unique_ptr<XdgDesktop> system;
};

TEST_F(XdgDesktopTest, AFreshAccountOffersTheDesktopAndTheMenuOnly) {
  const OptionsState state = ReadOptions(System());
  EXPECT_FALSE(state.dsk || state.sad);
  EXPECT_EQ(state.IconIndex, 2);
  // Quick Launch and SendTo have no counterpart here. The menu and the group are enabled although
  // the applications folder does not exist yet, while the desktop place needs an existing folder.
  const bool enabled[kShortcutPlaces] = {true, false, true, false, true};
  for (int place = 0; place < kShortcutPlaces; ++place) {
    EXPECT_EQ(state.shortcuts[std::size_t(place)].enabled, enabled[place]) << place;
    EXPECT_FALSE(state.shortcuts[std::size_t(place)].checked) << place;
  }
  EXPECT_EQ(state.shortcuts[kDesktop].link, Link(places.home + "/Desktop"));
  EXPECT_EQ(state.shortcuts[kStartMenu].link, Link(Applications()));
  EXPECT_EQ(state.shortcuts[kProgramGroup].link, Link(Group()));
  EXPECT_FALSE(fs::exists(places.dataHome));  // opening writes nothing
  EXPECT_FALSE(fs::exists(places.configHome));
}

TEST_F(XdgDesktopTest, OkWritesWhatTheDesktopReadsAndTheDialogShowsItAgain) {
  OptionsState state = ReadOptions(System());
  // The reference System() returned is the same object as *system, so the state is applied to the
  // desktop it was read from.
  state.dsk = state.sad = true;
  state.IconIndex = 1;
  state.shortcuts[kDesktop].checked = state.shortcuts[kStartMenu].checked = true;
  state.shortcuts[kProgramGroup].checked = true;
  ApplyOptions(*system, state);

  // Valid until System() is called again further down.
  const XdgLayout& layout = system->layout();
  const std::string package = Text(layout.MimePackagePath());
  EXPECT_NE(package.find("<comment>SAM Coup\xC3\xA9 diskimage</comment>"), std::string::npos) << package;
  // The searched text stops before the end of the tag, because further attributes such as a weight
  // may follow the pattern.
  EXPECT_NE(package.find("<glob pattern=\"*.dsk\""), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.sad\""), std::string::npos);
  // Comes with the package although neither box names this extension.
  EXPECT_NE(package.find("<glob pattern=\"*.mgt\""), std::string::npos);

  const std::string entry = Text(layout.AssociationEntryPath());
  // The quotes keep the path with its blank as one argument, and %f is the desktop entry
  // counterpart of the registry's "%1".
  EXPECT_EQ(KeyFileValue(entry, "Desktop Entry", "Exec"), "\"/opt/sam tools/platterkin\" %f");
  EXPECT_EQ(KeyFileValue(entry, "Desktop Entry", "MimeType"), "application/x-sam-diskimage;");
  // Keeps the entry that only serves file associations out of the menus; the visible ones are the
  // shortcuts checked below.
  EXPECT_EQ(KeyFileValue(entry, "Desktop Entry", "NoDisplay"), "true");
  EXPECT_EQ(DefaultApplications(Text(layout.MimeAppsPath()), kMimeType),
            std::vector<std::string>{std::string(kAssociationEntryId)});
  // Index 1 was chosen, so the file must hold the second icon's text.
  EXPECT_EQ(Text(layout.TypeIconPath()), kIcons[1]);

  for (const std::string& link : {Link(places.home + "/Desktop"), Link(Applications()), Link(Group())}) {
    SCOPED_TRACE(link);
    const std::string text = Text(link);
    EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Type"), "Application");
    EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Name"), "SAM Platterkin");
    // Unlike the association entry, a shortcut passes no file and has no %f.
    EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Exec"), "\"/opt/sam tools/platterkin\"");
    EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Path"), "/opt/sam tools/");
    EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Icon"), "platterkin");
    struct stat st {};
    ASSERT_EQ(::stat(link.c_str(), &st), 0);
    // The owner must be allowed to execute the link, since some desktops refuse to start a
    // launcher in the desktop folder otherwise.
    EXPECT_EQ(st.st_mode & 0100, 0100u);
  }
  EXPECT_EQ(Text(layout.ProgramIconPath()), kIcons[0]);

  // A new opening, as after a restart, shows exactly that.
  const OptionsState again = ReadOptions(System());
  EXPECT_TRUE(again.dsk && again.sad);
  EXPECT_EQ(again.IconIndex, 1);
  for (int place = 0; place < kShortcutPlaces; ++place) {
    EXPECT_EQ(again.shortcuts[std::size_t(place)].checked, state.shortcuts[std::size_t(place)].checked) << place;
  }
  Registry& registry = system->registry();
  registry.SetRootKey(RootKey::ClassesRoot);
  // Opened without permission to create, so it succeeds only if the files already written supply
  // the key.
  ASSERT_TRUE(registry.OpenKey(kCommandKey, false));
  // The command is translated back: the stored Exec line with %f must read as the Windows form
  // with "%1".
  EXPECT_EQ(registry.ReadString(""), OpenCommand(kProgram));
}

TEST_F(XdgDesktopTest, UncheckingEverythingRemovesOnlyWhatWeWrote) {
  // Built separately because the foreign files have to be in place before the first XdgDesktop
  // looks at them.
  const XdgLayout layout{places};
  // Another program's entries in the same files and folders.
  WriteTextFile(layout.MimeAppsPath(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
  WriteTextFile(places.dataHome + "/mime/packages/other.xml", "<mime-info/>\n");
  WriteTextFile(Group() + "/manual.desktop", "[Desktop Entry]\n");
  WriteTextFile(layout.IconThemeFolder() + "/scalable/apps/other.svg", "<svg/>");

  OptionsState state = ReadOptions(System());
  state.dsk = state.sad = true;
  // Checks just the places this desktop offers, leaving Quick Launch and SendTo off.
  for (Shortcut& shortcut : state.shortcuts) shortcut.checked = shortcut.enabled;
  ApplyOptions(*system, state);
  state = ReadOptions(System());
  // Without this the removal below could pass simply because nothing had been written.
  ASSERT_TRUE(state.dsk && state.sad && state.shortcuts[kProgramGroup].checked);

  state.dsk = state.sad = false;
  for (Shortcut& shortcut : state.shortcuts) shortcut.checked = false;
  ApplyOptions(*system, state);
  for (const std::string& path :
       {layout.MimePackagePath(), layout.AssociationEntryPath(), layout.TypeIconPath(), layout.ProgramIconPath(),
        Link(places.home + "/Desktop"), Link(Applications()), Link(Group())}) {
    EXPECT_FALSE(fs::exists(path)) << path;
  }
  // The file must return to exactly its earlier text, with our default gone and no leftover line
  // or section.
  EXPECT_EQ(Text(layout.MimeAppsPath()), "[Default Applications]\ntext/plain=gedit.desktop;\n");
  EXPECT_TRUE(fs::exists(places.dataHome + "/mime/packages/other.xml"));
  EXPECT_TRUE(fs::exists(Group() + "/manual.desktop"));  // and so the group folder stays
  EXPECT_TRUE(fs::exists(layout.IconThemeFolder() + "/scalable/apps/other.svg"));

  fs::remove(Group() + "/manual.desktop");
  state.shortcuts[kProgramGroup].checked = false;
  // Nothing is checked and our link is already gone, yet the now empty group folder must still be
  // removed.
  ApplyOptions(*system, state);
  EXPECT_FALSE(fs::exists(Group()));
}

TEST_F(XdgDesktopTest, AnotherProgramsExtensionShowsUncheckedAndStays) {
  // Each line of globs2 is weight, type and pattern, separated by colons. This one gives .dsk to
  // another type with weight 50.
  WriteTextFile(temp.file("system/mime/globs2"), "50:application/x-amstrad-disk:*.dsk\n");
  Registry& registry = System().registry();
  registry.SetRootKey(RootKey::ClassesRoot);
  ASSERT_TRUE(registry.OpenKey(kDskKey, false));
  // The extension key reports the type that currently wins the pattern, even if it is not ours.
  EXPECT_EQ(registry.ReadString(""), "application/x-amstrad-disk");
  registry.CloseKey();

  OptionsState state = ReadOptions(*system);
  EXPECT_FALSE(state.dsk);
  // Writing our package for .sad alone must not take .dsk along, as the next reading shows.
  state.sad = true;
  ApplyOptions(*system, state);
  EXPECT_FALSE(ReadOptions(*system).dsk);
  // The other program's file is left as it is; our claim is made in the user's own data folder.
  EXPECT_EQ(Text(temp.file("system/mime/globs2")), "50:application/x-amstrad-disk:*.dsk\n");

  // Checked, our heavier glob takes the extension.
  state.dsk = true;
  ApplyOptions(*system, state);
  EXPECT_TRUE(ReadOptions(*system).dsk);
}

// Every regular file below `folder` with its text.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  // recursive_directory_iterator throws on a missing folder, and here a missing folder simply
  // means no files.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Names and contents together let a test compare a whole tree with ==. Empty folders do not
    // appear in the result.
    if (entry.is_regular_file()) files[entry.path().string()] = Text(entry.path().string());
  }
  return files;
}

// What the program's package installs in a system data folder, as update-mime-database leaves it.
void InstallPackage(const std::string& system, const std::string& icon) {
  // Every pattern gets weight 60, enough to win over a type that uses the usual 50. No default
  // application is recorded, so the program has to be found through its installed entry.
  std::string globs2 = "# Shared MIME-info database\n";
  for (const std::string& glob : InstalledMimePackage().globs) globs2 += "60:application/x-sam-diskimage:" + glob + "\n";
  WriteTextFile(system + "/mime/globs2", globs2);
  WriteTextFile(XdgLayout::InstalledTypePath(system),
                "<?xml version=\"1.0\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" "
                "type=\"application/x-sam-diskimage\">\n  <comment>SAM Coup\xC3\xA9 diskimage</comment>\n</mime-type>\n");
  WriteTextFile(XdgLayout::InstalledEntryPath(system),
                "[Desktop Entry]\nType=Application\nName=SAM Coup\xC3\xA9 Platterkin\nExec=platterkin %F\n"
                "MimeType=application/x-sam-diskimage;\n");
  WriteTextFile(XdgLayout::InstalledTypeIconPath(system), icon);
}

TEST_F(XdgDesktopTest, TheInstalledPackageShowsAsInPlaceAndUncheckingLeavesItsFiles) {
  const std::string installed = places.dataDirs.front();
  InstallPackage(installed, kIcons[0]);
  // Taken before the first reading, so any later change to the installed files shows up.
  const std::map<std::string, std::string> before = FilesBelow(installed);

  OptionsState state = ReadOptions(System());
  EXPECT_TRUE(state.dsk);
  EXPECT_TRUE(state.sad);
  EXPECT_EQ(state.IconIndex, 0);  // the installed type icon
  Registry& registry = system->registry();
  registry.SetRootKey(RootKey::ClassesRoot);
  ASSERT_TRUE(registry.OpenKey(kCommandKey, false));
  // The installed entry names the program without a path, and its %F also reads as "%1".
  EXPECT_EQ(registry.ReadString(""), OpenCommand("platterkin"));
  ASSERT_TRUE(registry.OpenKey(kTypeKey, false));
  EXPECT_EQ(registry.ReadString(""), kDocumentTypeName);
  registry.CloseKey();

  // Unchecked with nothing of the user's own: nothing is written, nothing of the package goes.
  state.dsk = state.sad = false;
  ApplyOptions(*system, state);
  EXPECT_EQ(FilesBelow(installed), before);
  // Unchecking must not leave an empty package or entry in the user's folder to override the
  // installed one.
  EXPECT_TRUE(FilesBelow(places.dataHome).empty());

  // Checked, the user's own files come on top; unchecked again, only they go.
  state.dsk = state.sad = true;
  state.IconIndex = 1;
  ApplyOptions(*system, state);
  // The user's files are written even though the boxes were already checked through the installed
  // package.
  EXPECT_TRUE(fs::exists(system->layout().MimePackagePath()));
  EXPECT_EQ(ReadOptions(*system).IconIndex, 1);  // the user's icon before the installed one
  state.dsk = state.sad = false;
  ApplyOptions(*system, state);
  // The second unchecking has files of the user to delete, and must still spare the installed
  // ones.
  EXPECT_EQ(FilesBelow(installed), before);
  for (const std::string& path : {system->layout().MimePackagePath(), system->layout().AssociationEntryPath(),
                                  system->layout().TypeIconPath()}) {
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

TEST_F(XdgDesktopTest, AnInstalledEntryOfAnotherTypeOrALighterGlobIsNotOurs) {
  const std::string installed = places.dataDirs.front();
  // Another program's heavier glob for .dsk wins over the installed one.
  WriteTextFile(installed + "/mime/globs2",
                "60:application/x-sam-diskimage:*.dsk\n80:application/x-amstrad-disk:*.dsk\n"
                "40:application/x-sam-diskimage:*.sad\n");
  // For .dsk 80 beats 60, so the other type wins. For .sad our type is alone, but 40 is too light
  // to count. No type icon is installed, so the index falls back to the default.
  const OptionsState state = ReadOptions(System());
  EXPECT_FALSE(state.dsk);
  EXPECT_FALSE(state.sad);  // below the weight that takes the extension from other packages
  EXPECT_EQ(state.IconIndex, kDefaultIconIndex);
}

TEST_F(XdgDesktopTest, AProgramPathWithBlanksAndQuotesRoundTrips) {
  // Blank, double quote and apostrophe each need care in an Exec line. The file need not exist,
  // because only its path is used.
  const std::string program = temp.file("my \"sam\" tools/it's platterkin");
  OptionsState state = ReadOptions(System(program));
  state.sad = true;
  state.IconIndex = 0;
  ApplyOptions(*system, state);
  Registry& registry = system->registry();
  registry.SetRootKey(RootKey::ClassesRoot);
  ASSERT_TRUE(registry.OpenKey(kCommandKey, false));
  EXPECT_EQ(registry.ReadString(""), OpenCommand(program));
  ASSERT_TRUE(registry.OpenKey(kIconKey, false));
  // The icon file holds no program path, so this value is put together from the running program
  // and the index recognised from the icon.
  EXPECT_EQ(registry.ReadString(""), IconLocation(program, 0));
  const auto exec = KeyFileValue(Text(system->layout().AssociationEntryPath()), "Desktop Entry", "Exec");
  ASSERT_TRUE(exec);
  // Splitting must give exactly two arguments; a quoting error would break the path at a blank or
  // a quote.
  EXPECT_EQ(SplitExec(*exec), (std::vector<std::string>{program, "%f"}));
}

TEST_F(XdgDesktopTest, TheDesktopFolderFollowsUserDirsAndMustExist) {
  WriteTextFile(places.configHome + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  // The configured folder is taken at its word: the existing home/Desktop is not used in its
  // place.
  EXPECT_FALSE(ReadOptions(System()).shortcuts[kDesktop].enabled);  // no such folder
  fs::create_directories(places.home + "/Bureau");
  const OptionsState state = ReadOptions(System());
  EXPECT_TRUE(state.shortcuts[kDesktop].enabled);
  // $HOME in the setting is replaced by the home given in places.
  EXPECT_EQ(state.shortcuts[kDesktop].link, Link(places.home + "/Bureau"));
}

TEST_F(XdgDesktopTest, ARegistryValueThatCannotBeWrittenNamesItsKey) {
  fs::create_directories(places.dataHome);
  // A regular file in this position prevents any folder or file below it from being made, so
  // writing the MIME package fails.
  WriteTextFile(places.dataHome + "/mime", "a file where the folder should be");
  OptionsState state = ReadOptions(System());
  state.dsk = true;
  try {
    ApplyOptions(*system, state);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    // rfind with position 0 checks that the message starts with this text. The type's own key is
    // named because its value is the first to be written.
    EXPECT_EQ(std::string(error.what()).rfind("Failed to set data for '\\diskimage'", 0), 0u) << error.what();
  }
  EXPECT_FALSE(fs::exists(system->layout().AssociationEntryPath()));  // the later steps never ran
}

TEST_F(XdgDesktopTest, KeysThisDesktopDoesNotKeepCannotBeMade) {
  Registry& registry = System().registry();
  registry.SetRootKey(RootKey::ClassesRoot);
  // Permission to create does not help: only keys that can be mapped to this desktop's files open.
  EXPECT_FALSE(registry.OpenKey("\\.txt", true));
  EXPECT_FALSE(registry.OpenKey("\\diskimage\\Shell\\print\\command", true));
  ASSERT_TRUE(registry.OpenKey(kDskKey, true));
  // The key opens, but there is nowhere to store a foreign type for the extension, so the value is
  // refused.
  EXPECT_THROW(registry.WriteString("", "otherapp.image"), RegistryError);
  ASSERT_TRUE(registry.OpenKey(kIconKey, true));
  EXPECT_THROW(registry.WriteString("", "/usr/bin/other,1"), RegistryError);
  // The right program, but the icons run from 0 to 2. The value before fails for the opposite
  // reason: a valid index with another program's path.
  EXPECT_THROW(registry.WriteString("", kProgram + ",3"), RegistryError);
  registry.SetRootKey(RootKey::CurrentUser);
  ASSERT_TRUE(registry.OpenKey(kShellFoldersKey, false));
  // The folder values can be read but not changed through the registry.
  EXPECT_THROW(registry.WriteString("Desktop", "/tmp"), RegistryError);
  // Without this key the Quick Launch box is greyed.
  EXPECT_FALSE(registry.OpenKey(kMapGroupsKey, false));
  // Neither opening keys with permission to create nor the refused writes may leave anything on
  // disk.
  EXPECT_FALSE(fs::exists(places.dataHome));
}

}  // namespace
}  // namespace pk
