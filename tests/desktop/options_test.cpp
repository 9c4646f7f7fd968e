/*
 * Checks ReadOptions and ApplyOptions against the in-memory desktop. A typical test prepares keys
 * and files, reads the state, flips some boxes, applies the state and compares the logs or reads
 * again. Comparing whole logs fixes the order of the steps as well as their result. The tests
 * without the fixture cover the pure helpers for icon numbers, program folders and commands.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include "memorydesktop.h"

namespace pk {
namespace {

using test::MemoryDesktop;
constexpr auto CR = RootKey::ClassesRoot;
constexpr auto CU = RootKey::CurrentUser;

// Must equal MemoryDesktop::program, because the commands and icon locations expected here are
// built from it.
const std::string kProgram = "/opt/sam tools/platterkin";
// LinkFileName brings its own leading separator, so a folder plus kLink is a full path.
const std::string kLink = std::string(LinkFileName);

// A user with every shell folder named and present.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Put and direct inserts leave the logs empty, so each test starts with a clean record of
    // changes.
    auto& r = system.memoryRegistry;
    r.Put(CU, kShellFoldersKey, "Desktop", "/home/sam/Desktop");
    r.Put(CU, kShellFoldersKey, "Start Menu", "/home/sam/Start Menu");
    r.Put(CU, kShellFoldersKey, "SendTo", "/home/sam/SendTo");
    r.Put(CU, kShellFoldersKey, "Programs", "/home/sam/Start Menu/Programs");
    // Kept under a key of its own, which lets a test take away Quick Launch without touching the
    // other folders.
    r.Put(CU, kMapGroupsKey, "Quick Launch", "/home/sam/Quick Launch");
    // The group folder is left out on purpose: checking its box has to create it, and the
    // unchecked box must cope without it.
    for (const char* folder : {"/home", "/home/sam", "/home/sam/Desktop", "/home/sam/Start Menu", "/home/sam/SendTo",
                               "/home/sam/Start Menu/Programs", "/home/sam/Quick Launch"}) {
      system.memoryFiles.folders.insert(folder);
    }
  }
  // Leaves the registry as if both extensions had been applied earlier by kProgram. The icon is
  // the complete value, such as kProgram + ",0", not just the number.
  void Register(std::string_view icon) {
    auto& r = system.memoryRegistry;
    r.Put(CR, kTypeKey, "", kDocumentTypeName);
    r.Put(CR, kCommandKey, "", OpenCommand(kProgram));
    r.Put(CR, kIconKey, "", icon);
    r.Put(CR, kDskKey, "", "diskimage");
    r.Put(CR, kSadKey, "", "diskimage");
  }
  std::string GroupFolder() const { return "/home/sam/Start Menu/Programs" + std::string(GroupFolderName); }

  MemoryDesktop system;
};

TEST_F(OptionsTest, OpensUncheckedWithTheFloppyIconWhenNothingIsRegistered) {
  const OptionsState state = ReadOptions(system);
  EXPECT_FALSE(state.dsk);
  EXPECT_FALSE(state.sad);
  EXPECT_EQ(state.IconIndex, 2);
  // The null entry stands for the program group, whose path is put together at run time.
  const char* folders[kShortcutPlaces] = {"/home/sam/Desktop", "/home/sam/Quick Launch", "/home/sam/Start Menu",
                                          "/home/sam/SendTo", nullptr};
  for (int place = 0; place < kShortcutPlaces; ++place) {
    SCOPED_TRACE(place);
    const Shortcut& shortcut = state.shortcuts[std::size_t(place)];
    // A place is enabled because its folder value exists. The program group counts as enabled
    // although its own folder has not been made yet.
    EXPECT_TRUE(shortcut.enabled);
    EXPECT_FALSE(shortcut.checked);
    EXPECT_EQ(shortcut.link, (folders[place] ? std::string(folders[place]) : GroupFolder()) + kLink);
  }
  EXPECT_EQ(state.groupFolder, GroupFolder());
  // Reading must have no side effects: no key or file changes, and no call to Settle.
  EXPECT_TRUE(system.Changes().empty());
  EXPECT_EQ(system.settled, 0);
}

TEST_F(OptionsTest, ShowsWhatIsInPlace) {
  Register(kProgram + ",0");
  // A shortcut box is checked by the presence of its link file alone, whatever the link contains.
  system.memoryFiles.files = {"/home/sam/Desktop" + kLink, "/home/sam/SendTo" + kLink};
  const OptionsState state = ReadOptions(system);
  EXPECT_TRUE(state.dsk);
  EXPECT_TRUE(state.sad);
  EXPECT_EQ(state.IconIndex, 0);
  // In the order of the places: Desktop, Quick Launch, Start Menu, SendTo, program group.
  const bool expected[kShortcutPlaces] = {true, false, false, true, false};
  for (int place = 0; place < kShortcutPlaces; ++place) {
    EXPECT_EQ(state.shortcuts[std::size_t(place)].checked, expected[place]) << place;
  }
}

// The text after the comma is read like atoi: blanks are skipped, a sign is accepted and reading
// stops at the first other character. Results outside 0 to 2 give 2, as does a value without a
// comma. In "a,b\p.exe,1" the text after the first comma starts with "b", so the number is 0. Cut
// to 16 bits, 65537 would be 1, a valid icon, which is why the range has to be checked on the full
// number.
TEST(IconIndexTest, TakesTheLeadingNumberAfterTheFirstComma) {
  const struct {
    const char* value;
    int index;
  } cases[] = {
      {"C:\\SAM\\PLATTERKIN.EXE,1", 1},
      {"p,0", 0},
      {"p,2", 2},
      {"p,7", 2},  // beyond the program's icons
      {"p,-1", 2},
      {"p,-0", 0},
      {"p", 2},  // no comma
      {"", 2},
      {"p,", 0},  // no number: 0
      {"p,x1", 0},
      {"p,1x", 1},
      {"p, 1", 1},
      {"p,1,2", 1},
      {"a,b\\p.exe,1", 0},  // the first comma counts
      {"p,65537", 2},       // not folded into 16 bits
      {"p,99999999999999999999999", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IconIndexFromLocation(c.value), c.index);
  }
}

TEST_F(OptionsTest, DefaultIconOfTheRegistrySetsTheOpeningIcon) {
  // No extension is registered in this test, so the icon must be read independently of the two
  // boxes. Put replaces the value on each pass.
  for (const auto& [value, index] : std::vector<std::pair<std::string, int>>{
           {kProgram + ",1", 1}, {kProgram + ",7", 2}, {kProgram + ",-1", 2}, {kProgram, 2}}) {
    SCOPED_TRACE(value);
    system.memoryRegistry.Put(CR, kIconKey, "", value);
    EXPECT_EQ(ReadOptions(system).IconIndex, index);
  }
}

TEST(SpinButtonTest, StepsWithoutWrappingAround) {
  // The index is unsigned: without a stop at the lower end, 0 minus 1 would become 65535.
  std::uint16_t index = kDefaultIconIndex;
  EXPECT_EQ(NextIcon(index), 2);  // the lower arrow at the last icon
  index = PreviousIcon(index);
  EXPECT_EQ(index, 1);
  index = PreviousIcon(index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(PreviousIcon(index), 0);
  EXPECT_EQ(NextIcon(index), 1);
}

TEST_F(OptionsTest, ExtensionCountsOnlyWhenItNamesTheTypeExactly) {
  // Key paths ignore case, but the type name stored in the value does not: "DiskImage" is another
  // program's type here.
  for (const auto& [value, checked] : std::vector<std::pair<std::string, bool>>{
           {"diskimage", true}, {"DiskImage", false}, {"otherapp.image", false}, {"", false}}) {
    SCOPED_TRACE(value);
    system.memoryRegistry.Put(CR, kDskKey, "", value);
    EXPECT_EQ(ReadOptions(system).dsk, checked);
  }
}

TEST_F(OptionsTest, OkWithDskCheckedWritesTheTypeAndTheExtensionInOrder) {
  OptionsState state = ReadOptions(system);
  state.dsk = true;
  state.IconIndex = 1;
  ApplyOptions(system, state);
  // The extension is written last, so it does not point to the type before command and icon are in
  // place. Paths appear in lower case because the log uses the stored form, and the empty brackets
  // are the key's default value.
  const std::vector<std::string> expected = {
      "write HKCR\\diskimage[]=SAM Coup\xC3\xA9 diskimage",
      "write HKCR\\diskimage\\shell\\open\\command[]=\"/opt/sam tools/platterkin\" \"%1\"",
      "write HKCR\\diskimage\\defaulticon[]=/opt/sam tools/platterkin,1",
      "write HKCR\\.dsk[]=diskimage",
  };
  EXPECT_EQ(system.memoryRegistry.changes, expected);
  // The unchecked shortcuts find nothing to delete.
  EXPECT_TRUE(system.memoryFiles.changes.empty());
  EXPECT_FALSE(system.memoryRegistry.Has(CR, kSadKey));
  EXPECT_EQ(system.settled, 1);
  EXPECT_EQ(ReadOptions(system).IconIndex, 1);  // the number survives a round trip
}

TEST_F(OptionsTest, AnotherProgramsExtensionIsLeftAlone) {
  // Belongs to another type, so the unchecked box means "not ours" here and must not lead to a
  // deletion.
  system.memoryRegistry.Put(CR, kDskKey, "", "otherapp.image");
  OptionsState state = ReadOptions(system);
  ASSERT_FALSE(state.dsk);
  state.sad = true;
  ApplyOptions(system, state);
  // Both outcomes come from a single apply: the foreign value survives while .sad gets our type.
  EXPECT_EQ(system.memoryRegistry.Get(CR, kDskKey), "otherapp.image");
  EXPECT_EQ(system.memoryRegistry.Get(CR, kSadKey), "diskimage");
  EXPECT_EQ(system.memoryRegistry.Get(CR, kTypeKey), std::string(kDocumentTypeName));
}

TEST_F(OptionsTest, UncheckingBothRemovesTheTypeWithItsSubkeysAndBothExtensions) {
  Register(kProgram + ",0");
  // ApplyOptions writes no print command itself, so this key goes only if the type is deleted as a
  // whole tree.
  system.memoryRegistry.Put(CR, "\\diskimage\\Shell\\print\\command", "", "x");
  system.memoryRegistry.Put(CR, "\\.dskx", "", "diskimage");  // a neighbour that must stay
  OptionsState state = ReadOptions(system);
  // Makes sure both boxes start checked; otherwise the deletions below would prove nothing.
  ASSERT_TRUE(state.dsk && state.sad);
  state.dsk = state.sad = false;
  ApplyOptions(system, state);
  for (std::string_view key :
       {kTypeKey, kCommandKey, kIconKey, std::string_view("\\diskimage\\Shell"), kDskKey, kSadKey}) {
    EXPECT_FALSE(system.memoryRegistry.Has(CR, key)) << key;
  }
  EXPECT_TRUE(system.memoryRegistry.Has(CR, "\\.dskx"));
  EXPECT_FALSE(ReadOptions(system).dsk);
}

TEST_F(OptionsTest, SadAloneWritesTheTypeAndRemovesOurDsk) {
  // Here .dsk names our type, unlike the foreign value in the test above that is left alone, so
  // unchecking it deletes the key.
  Register(kProgram + ",2");
  OptionsState state = ReadOptions(system);
  state.dsk = false;
  ApplyOptions(system, state);
  EXPECT_FALSE(system.memoryRegistry.Has(CR, kDskKey));
  // One remaining extension is enough to keep the type with its command and icon.
  EXPECT_EQ(system.memoryRegistry.Get(CR, kSadKey), "diskimage");
  EXPECT_EQ(system.memoryRegistry.Get(CR, kCommandKey), OpenCommand(kProgram));
  EXPECT_EQ(system.memoryRegistry.Get(CR, kIconKey), kProgram + ",2");
}

TEST_F(OptionsTest, WithoutQuickLaunchItsBoxIsGreyedAndNoFileIsTouched) {
  // DeleteKey works on the current root, which is ClassesRoot until it is changed.
  system.memoryRegistry.SetRootKey(CU);
  system.memoryRegistry.DeleteKey(kMapGroupsKey);
  // The deletion was logged as well; clearing leaves just what the options do.
  system.memoryRegistry.changes.clear();
  const std::string stray = kLink;  // where a shortcut without a folder would go
  system.memoryFiles.files.insert(stray);
  OptionsState state = ReadOptions(system);
  EXPECT_FALSE(state.shortcuts[kQuickLaunch].enabled);
  EXPECT_FALSE(state.shortcuts[kQuickLaunch].checked);
  // Both values matter: a checked box would write a link to the stray path, and an unchecked one
  // would delete the file there. A disabled place must be skipped before either step.
  for (bool checked : {true, false}) {
    state.shortcuts[kQuickLaunch].checked = checked;
    ApplyOptions(system, state);
    EXPECT_TRUE(system.memoryFiles.changes.empty());
    EXPECT_TRUE(system.memoryFiles.files.count(stray));
  }
}

TEST_F(OptionsTest, AMissingFolderValueGreysItsBox) {
  // Goes straight to the stored map, since the registry interface used here has no way to delete a
  // single value. Path and names must therefore be in their lower-case form, or erase would
  // silently remove nothing.
  auto& values = system.memoryRegistry.keys[int(CU)][test::LowerKey(JoinKeyPath(ResolveKeyPath("", kShellFoldersKey)))];
  values.erase("sendto");
  values.erase("programs");
  OptionsState state = ReadOptions(system);
  EXPECT_TRUE(state.shortcuts[kDesktop].enabled);
  EXPECT_FALSE(state.shortcuts[kSendTo].enabled);
  EXPECT_FALSE(state.shortcuts[kProgramGroup].enabled);
  // Setting the boxes by hand, as a dialog with greyed boxes would not, shows that a disabled
  // place is ignored when applied.
  state.shortcuts[kSendTo].checked = state.shortcuts[kProgramGroup].checked = true;
  ApplyOptions(system, state);
  EXPECT_TRUE(system.memoryFiles.changes.empty());
}

TEST_F(OptionsTest, ShortcutsStartTheProgramInItsFolderAndUncheckedOnesGo) {
  system.memoryFiles.files = {"/home/sam/SendTo" + kLink, "/home/sam/Desktop" + kLink};
  OptionsState state = ReadOptions(system);
  // Desktop and SendTo start with a link and are switched off; the other three are switched on.
  for (Shortcut& shortcut : state.shortcuts) shortcut.checked = !shortcut.checked;
  ApplyOptions(system, state);
  // The log follows the order of the places. For the group, "mkdir" must precede "link", because a
  // link into a missing folder is not saved.
  EXPECT_EQ(system.memoryFiles.changes,
            (std::vector<std::string>{"rm /home/sam/Desktop" + kLink, "link /home/sam/Quick Launch" + kLink,
                                      "link /home/sam/Start Menu" + kLink, "rm /home/sam/SendTo" + kLink,
                                      "mkdir " + GroupFolder(), "link " + GroupFolder() + kLink}));
  for (const auto& [path, link] : system.memoryLinks.written) {
    SCOPED_TRACE(path);
    EXPECT_EQ(link.program, kProgram);
    // The working folder keeps its trailing separator, as ProgramFolder returns it.
    EXPECT_EQ(link.workingFolder, "/opt/sam tools/");
  }
  // Reading again depends on the files just written and removed, so it confirms that both
  // directions use the same paths.
  const OptionsState again = ReadOptions(system);
  for (int place = 0; place < kShortcutPlaces; ++place) {
    EXPECT_EQ(again.shortcuts[std::size_t(place)].checked, state.shortcuts[std::size_t(place)].checked) << place;
  }
}

TEST_F(OptionsTest, ACheckedShortcutIsWrittenAgainOverTheOldOne) {
  system.memoryFiles.files = {"/home/sam/Desktop" + kLink};
  // The state is applied unchanged: the checked box yields one "link" with no "rm" before it, and
  // the unchecked ones find nothing to do.
  ApplyOptions(system, ReadOptions(system));
  EXPECT_EQ(system.memoryFiles.changes, std::vector<std::string>{"link /home/sam/Desktop" + kLink});
}

TEST_F(OptionsTest, UncheckingTheGroupKeepsAFolderThatHoldsMore) {
  system.memoryFiles.folders.insert(GroupFolder());
  system.memoryFiles.files = {GroupFolder() + kLink, GroupFolder() + "/readme.txt"};
  OptionsState state = ReadOptions(system);
  ASSERT_TRUE(state.shortcuts[kProgramGroup].checked);
  state.shortcuts[kProgramGroup].checked = false;
  ApplyOptions(system, state);
  // RemoveFolder refuses while readme.txt is there, and a refused removal is not logged.
  EXPECT_EQ(system.memoryFiles.changes, std::vector<std::string>{"rm " + GroupFolder() + kLink});
  EXPECT_TRUE(system.memoryFiles.FolderExists(GroupFolder()));

  // Without the other file the folder goes as well.
  system.memoryFiles.files.erase(GroupFolder() + "/readme.txt");
  // The link is already gone this time, so removing the folder must not depend on having just
  // deleted the link.
  ApplyOptions(system, state);
  EXPECT_FALSE(system.memoryFiles.FolderExists(GroupFolder()));
}

TEST_F(OptionsTest, AValueThatCannotBeWrittenStopsAtItsStep) {
  // Matched against the lower-case stored path. It hits the third of the four writes that a
  // checked .dsk causes.
  system.memoryRegistry.refuseWrites.insert("diskimage\\defaulticon");
  OptionsState state = ReadOptions(system);
  state.dsk = true;
  state.shortcuts[kDesktop].checked = true;
  try {
    ApplyOptions(system, state);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    // The message must carry the key as the caller spelled it, not the lower-case form used for
    // look-up.
    EXPECT_NE(std::string(error.what()).find("\\diskimage\\DefaultIcon"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(system.memoryRegistry.Get(CR, kCommandKey));  // done before
  EXPECT_FALSE(system.memoryRegistry.Has(CR, kDskKey));     // never reached
  // Shortcuts come after the registry, so the checked Desktop link has not been written either.
  EXPECT_TRUE(system.memoryFiles.changes.empty());
  // Settle still runs once although the error leaves ApplyOptions.
  EXPECT_EQ(system.settled, 1);
}

TEST(ProgramFolderTest, EndsWithItsSeparator) {
  // A bare name without a separator has no folder part and gives an empty string.
  EXPECT_EQ(ProgramFolder("/usr/bin/platterkin"), "/usr/bin/");
  EXPECT_EQ(ProgramFolder("platterkin"), "");
  // The quotes keep a path with blanks, and the document's path, as one argument each.
  EXPECT_EQ(OpenCommand("/a b/p"), "\"/a b/p\" \"%1\"");
}

}  // namespace
}  // namespace pk
