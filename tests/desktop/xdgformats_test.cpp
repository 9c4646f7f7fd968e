/*
 * Runs the desktop integration's text formats on fixed strings: Exec lines, key files, default
 * application lists, MIME packages, glob tables and user directories. Where a writer has a
 * matching reader, the output of one is fed to the other, so both must change together. Exact
 * expected texts pin the stored form as well, since a round trip alone would accept a mistake made
 * the same way on both sides. A value that is absent or not acceptable tests as false.
 */
#include <gtest/gtest.h>

#include "desktop/desktopentry.h"
#include "desktop/mimeapps.h"
#include "desktop/mimepackage.h"
#include "desktop/xdgplaces.h"

namespace pk {
namespace {

TEST(ExecQuotingTest, ProgramPathsComeBackWhole) {
  const struct {
    const char* path;
    const char* stored;  // the Exec value as it stands in the file
  } cases[] = {
      {"/usr/bin/platterkin", "\"/usr/bin/platterkin\""},
      {"/opt/sam tools/platterkin", "\"/opt/sam tools/platterkin\""},
      {"/opt/it's \"pk\"/platterkin", "\"/opt/it's \\\\\"pk\\\\\"/platterkin\""},
      {"/opt/a\\b/$HOME/`x`/platterkin", "\"/opt/a\\\\\\\\b/\\\\$HOME/\\\\`x\\\\`/platterkin\""},
      {"/opt/100%/platterkin", "\"/opt/100%%/platterkin\""},
      {"/opt/tab\there/platterkin", "\"/opt/tab\\there/platterkin\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Quoting comes first and string escaping second. One backslash in a path becomes two by
    // quoting, then four in the file; a dollar sign gets one backslash, which the second step
    // doubles. A tab is changed by the second step alone.
    const std::string stored = EscapeEntryString(QuoteExecArgument(c.path));
    EXPECT_EQ(stored, c.stored);
    // The field code is added after quoting, so it has to come back as %f, while the doubled %% of
    // a path shrinks to a single %.
    const auto arguments = SplitExec(stored + " %f");
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, (std::vector<std::string>{c.path, "%f"}));
  }
}

TEST(ExecQuotingTest, SplitsAsTheDesktopEntryRulesSay) {
  EXPECT_EQ(SplitExec("prog -x %f"), (std::vector<std::string>{"prog", "-x", "%f"}));
  // A run of blanks separates once and yields no empty argument between the two.
  EXPECT_EQ(SplitExec("\"a b\"  c"), (std::vector<std::string>{"a b", "c"}));
  // The string escape \s is decoded before splitting, so it counts as a separating blank and not
  // as part of the argument.
  EXPECT_EQ(SplitExec("\\sleading"), (std::vector<std::string>{"leading"}));
  EXPECT_FALSE(SplitExec("\"unclosed"));
  EXPECT_FALSE(SplitExec("a'b"));  // reserved characters must be quoted
}

TEST(EntryStringTest, EscapesRoundTrip) {
  for (std::string text : {"plain", " leading blank", "back\\slash", "line\nbreak", "tab\tand\rreturn"}) {
    SCOPED_TRACE(text);
    const std::string escaped = EscapeEntryString(text);
    // A raw line break would end the key's line in the file and cut the value short.
    EXPECT_EQ(escaped.find_first_of("\n\t\r"), std::string::npos);
    EXPECT_EQ(UnescapeEntryString(escaped), text);
  }
}

TEST(KeyFileTest, FindsAKeyInItsGroupOnly) {
  // The sample has the key in an earlier group, blanks around an equals sign, and a localized
  // Exec[de] that must not replace plain Exec.
  const std::string text = "# comment\n[Other]\nExec=wrong\n[Desktop Entry]\nName = X\nExec=\"/a b\" %f\nExec[de]=no\n";
  // The value comes back with its quotes intact, as SplitExec needs them.
  EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Exec"), "\"/a b\" %f");
  EXPECT_EQ(KeyFileValue(text, "Desktop Entry", "Name"), "X");
  EXPECT_EQ(KeyFileValue(text, "Other", "Exec"), "wrong");
  EXPECT_FALSE(KeyFileValue(text, "Desktop Entry", "Icon"));
}

TEST(MimeAppsTest, TouchesOnlyOurEntry) {
  const std::string type = "application/x-sam-diskimage";
  const std::string ours = "platterkin-diskimage.desktop";
  const std::string others =
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "image/png=gimp.desktop;\n";

  std::string text = WithDefaultApplication(others, type, ours);
  EXPECT_EQ(DefaultApplications(text, type), std::vector<std::string>{ours});
  EXPECT_EQ(DefaultApplications(text, "text/plain"), std::vector<std::string>{"gedit.desktop"});
  // The new line goes directly after the group's last entry, ahead of the blank line before the
  // next group.
  EXPECT_NE(text.find("[Default Applications]\ntext/plain=gedit.desktop;\n" + type + "=" + ours + ";\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(WithDefaultApplication(text, type, ours), text);  // once is enough
  // With our program the only one listed, the whole line goes, which restores the text byte for
  // byte.
  EXPECT_EQ(WithoutDefaultApplication(text, type, ours), others);

  // Another program listed beside ours keeps its place.
  text = WithDefaultApplication(others + "[Default Applications]\n", type, "other.desktop");
  // Ours is put in front, because the first program in the list is the preferred one.
  text = WithDefaultApplication(text, type, ours);
  EXPECT_EQ(DefaultApplications(text, type), (std::vector<std::string>{ours, "other.desktop"}));
  text = WithoutDefaultApplication(text, type, ours);
  EXPECT_EQ(DefaultApplications(text, type), std::vector<std::string>{"other.desktop"});

  // No file yet, or no group.
  EXPECT_EQ(WithDefaultApplication("", type, ours), "[Default Applications]\n" + type + "=" + ours + ";\n");
  // Removal adds no group when there is none.
  EXPECT_EQ(WithoutDefaultApplication("[Added Associations]\nx=y;\n", type, ours), "[Added Associations]\nx=y;\n");
}

TEST(MimePackageTest, ReadsBackWhatItWrites) {
  MimePackage package;
  package.comment = "SAM Coup\xC3\xA9 <disk> & \"image\"";
  package.globs = {"*.dsk", "*.sad"};
  const std::string text = MimePackageText("application/x-sam-diskimage", package);
  EXPECT_NE(text.find("<mime-type type=\"application/x-sam-diskimage\">"), std::string::npos);
  EXPECT_NE(text.find("<glob pattern=\"*.sad\" weight=\"60\"/>"), std::string::npos);
  const MimePackage back = ParseMimePackage(text);
  // The comment holds markup characters and UTF-8, so it survives only if the writer escapes what
  // the parser decodes.
  EXPECT_EQ(back.comment, package.comment);
  EXPECT_EQ(back.globs, package.globs);

  package.comment.reset();
  // An unset comment stays unset and does not turn into an empty one.
  EXPECT_FALSE(ParseMimePackage(MimePackageText("t/x", package)).comment);
  EXPECT_TRUE(ParseMimePackage("not xml at all").empty());
}

TEST(GlobsTest, TheHeaviestOtherTypeOwnsAPattern) {
  const std::string globs2 =
      "# generated\n"
      "50:application/x-amstrad-disk:*.dsk\n"
      "80:application/x-heavy:*.DSK:cs\n"
      "60:application/x-sam-diskimage:*.dsk\n"
      "50:text/plain:*.txt\n";
  // Our own line of weight 60 is left out; of the remaining 50 and 80 the heavier wins, though its
  // pattern is written in capitals.
  const auto owner = GlobOwnerIn(globs2, "*.dsk", "application/x-sam-diskimage");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->type, "application/x-heavy");
  EXPECT_EQ(owner->weight, 80);
  EXPECT_FALSE(GlobOwnerIn(globs2, "*.sad", "application/x-sam-diskimage"));
}

TEST(UserDirsTest, ReadsTheDesktopAsXdgUserDirDoes) {
  const std::string home = "/home/sam";
  EXPECT_EQ(UserDirsValue("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "DESKTOP", home), "/home/sam/Schreibtisch");
  EXPECT_EQ(UserDirsValue("# c\nXDG_DESKTOP_DIR=\"/data/desk top\"\n", "DESKTOP", home), "/data/desk top");
  EXPECT_EQ(UserDirsValue("XDG_DESKTOP_DIR=\"$HOME\"\n", "DESKTOP", home), "/home/sam");
  // With the key given twice, the last line counts.
  EXPECT_EQ(UserDirsValue("XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "DESKTOP", home),
            "/home/sam/b");
  EXPECT_EQ(UserDirsValue("XDG_DESKTOP_DIR=\"$HOME/it\\\"s\"\n", "DESKTOP", home), "/home/sam/it\"s");
  EXPECT_FALSE(UserDirsValue("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "DESKTOP", home));
  EXPECT_FALSE(UserDirsValue("XDG_DESKTOP_DIR=\"relative\"\n", "DESKTOP", home));
  // $HOME is replaced only as a whole path component, so a longer name starting with it is refused
  // like a relative path.
  EXPECT_FALSE(UserDirsValue("XDG_DESKTOP_DIR=\"$HOMEWORK\"\n", "DESKTOP", home));
}

}  // namespace
}  // namespace pk
