// FILE arguments as the DOS compares names, and shell-style patterns that select several files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

// cwd matters to the tests that leave DEST out or give it as a dot, where files land in the folder
// the tool runs in.
test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return RunProcess(PLATTERKIN_CLI, args, cwd);
}

// The names in the image, in listing order, without padding (from the text listing).
std::string Names(const std::string& image) {
  const test::ProcessResult r = Cli({"ls", "--json", image});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string names;
  // The names are cut out of the JSON by text search: each starts behind this key and ends at the
  // next quote. That suits names without quotes or escapes, such as those used here. The results
  // are joined by commas, as in "MusicBox.M,MARY,Other".
  const std::string key = "\"name\":\"";
  for (std::size_t at = r.out.find(key); at != std::string::npos; at = r.out.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    std::string name = r.out.substr(start, r.out.find('"', start) - start);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    names += (names.empty() ? "" : ",") + name;
  }
  return names;
}

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// An image holding five one-byte files, each byte its position among them.
struct Disk {
  // dir must stay declared before image, because members are initialized in the order of
  // declaration and image takes its path from dir.
  TempDir dir;
  std::string image = dir.file("disk.mgt");
  Disk() {
    // EXPECT is used rather than ASSERT because a fatal assertion returns from the function, which
    // gtest does not allow in a constructor.
    const test::ProcessResult made = Cli({"new", image});
    EXPECT_EQ(made.status, 0) << made.err;
    // The position in this list fixes both the content and the file number: MARY is second, so it
    // holds byte 1 and is file 2. The mixed case and the shared first letters are what the
    // patterns below rely on.
    const char* names[] = {"MusicBox.M", "MARY", "Bass1", "bass2", "Other"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      WriteFile(dir.file("pc"), {static_cast<std::uint8_t>(i)});
      const test::ProcessResult r = Cli({"put", "--name", names[i], image, dir.file("pc")});
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
};

TEST(CliFileArguments, OneFileByNameAsTheDosComparesNames) {
  Disk disk;
  // Each argument is paired with the byte of the file it must find. Letter case and trailing
  // spaces do not count, "2" is a file number and so finds MARY with byte 1, and "[!m]*1" takes a
  // name that does not begin with m and ends in 1, which leaves Bass1 with byte 2.
  const std::pair<std::string, std::uint8_t> cases[] = {
      {"musicbox.m", 0}, {"MUSICBOX.M", 0}, {"MusicBox.M  ", 0}, {"mary", 1}, {"MARY ", 1}, {"BASS2", 3},
      {"2", 1},          {"b?ss1", 2},      {"*box*", 0},        {"[mn]ary", 1}, {"[!m]*1", 2}, {"o*", 4},
  };
  for (const auto& [file, content] : cases) {
    const test::ProcessResult r = Cli({"get", disk.image, file, "-"});
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    // The string is built from a count and a character because MusicBox.M holds a zero byte, which
    // a C string literal would take for its end.
    EXPECT_EQ(r.out, std::string(1, static_cast<char>(content))) << file;
  }
  struct Refusal {
    std::vector<std::string> args;
    std::string err;
  };
  // A name without wildcards must match as a whole, so "musicbox" does not find MusicBox.M.
  // Commands for one file report the numbers of all matches, and get accepts several files only
  // when DEST can be a folder.
  const Refusal refusals[] = {
      {{"get", disk.image, "musicbox", "-"}, "no file musicbox"},
      {{"get", disk.image, "*.q", "-"}, "no file matches *.q"},
      {{"view", disk.image, "bass*"}, "2 files match bass* (numbers 3, 4); this command takes one"},
      {{"ren", disk.image, "m*", "X"}, "2 files match m* (numbers 1, 2); this command takes one"},
      {{"get", disk.image, "bass*", "-"}, "the pattern bass* selects 2 files; DEST must be a folder"},
  };
  for (const Refusal& r : refusals) {
    const test::ProcessResult got = Cli(r.args);
    EXPECT_NE(got.status, 0) << r.args[2];
    EXPECT_NE(got.err.find(r.err), std::string::npos) << got.err;
    EXPECT_EQ(got.out, "");
  }
  // The refused ren must not have renamed either of its two matches.
  EXPECT_EQ(Names(disk.image), "MusicBox.M,MARY,Bass1,bass2,Other");
}

TEST(CliFileArguments, PatternsSelectSeveral) {
  {
    Disk disk;
    const test::ProcessResult r = Cli({"rm", disk.image, "BASS*"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Names(disk.image), "MusicBox.M,MARY,Other");
  }
  {
    // Every FILE is found first: one that matches nothing leaves the image as it was.
    Disk disk;
    const test::ProcessResult r = Cli({"rm", disk.image, "BASS*", "x*"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "platterkin-cli: " + disk.image + ": no file matches x*\n");
    EXPECT_EQ(Names(disk.image), "MusicBox.M,MARY,Bass1,bass2,Other");
  }
  {
    Disk disk;
    const std::string out = disk.dir.file("out");
    // The folder does not exist yet, so get creates it. A pattern makes DEST a folder even when,
    // as here, it matches a single file.
    test::ProcessResult r = Cli({"get", disk.image, "*.M", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"MusicBox.M"});
    // Without DEST the files go to the current folder. "m*" selects MusicBox.M, which is there
    // from the step before, and MARY, which is not; only the first is reported.
    r = Cli({"get", disk.image, "m*"}, out);
    EXPECT_EQ(r.status, 1);
    // The tool joins a folder and a name with /, which every system reads.
    EXPECT_EQ(r.err, "platterkin-cli: these files exist already (use --force to replace them):\n  ./MusicBox.M\n");
    r = Cli({"get", disk.image, "m*", "."}, out);
    EXPECT_EQ(r.status, 1);
    r = Cli({"get", "--force", disk.image, "m*"}, out);
    EXPECT_EQ(r.status, 0) << r.err;
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"MARY", "MusicBox.M"}));
    EXPECT_EQ(ReadFile(out + "/MARY"), std::vector<std::uint8_t>{1});

    const std::string copy = disk.dir.file("copy.mgt");
    ASSERT_EQ(Cli({"new", copy}).status, 0);
    // "b*" and "bass1" both select Bass1, yet it is copied once and causes no name clash with
    // itself.
    r = Cli({"copy", disk.image, "b*", "other", "bass1", copy});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Names(copy), "Bass1,bass2,Other");
  }
}

// copy names a file it could not copy by its name, not by its number in the other image, and shows
// the destination's path as every message does.
TEST(CliFileArguments, CopyNamesWhatItCouldNotCopy) {
  Disk disk;
#ifdef _WIN32
  const std::string dest = disk.dir.file("copy.mgt");
  const std::string shown = dest;
#else
  // The path holds an escape character that would start a terminal control sequence. Messages show
  // a question mark in its place and leave the rest alone. Windows allows no such character in a
  // file name, so the plain path is used there.
  const std::string dest = disk.dir.file("c\x1b[2Jd.mgt");
  const std::string shown = disk.dir.file("c?[2Jd.mgt");
#endif
  ASSERT_EQ(Cli({"new", dest}).status, 0);
  ASSERT_EQ(Cli({"copy", disk.image, "Other", dest}).status, 0);
  // Other is in the destination already, so its copy fails and the status is 1, but the command
  // goes on and MARY still arrives.
  const test::ProcessResult r = Cli({"copy", disk.image, "o*", "mary", dest});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + shown + ": Other: There is a file named \"Other\" already (file 1); the SAM "
                   "does not tell names apart by letter case and would load only one of them.\n");
  EXPECT_EQ(Names(dest), "Other,MARY");
}

// The files that are in the way are listed one a line, each path cleaned as every message is.
TEST(CliFileArguments, GetAllListsTheFilesInTheWayOneALine) {
  Disk disk;
#ifdef _WIN32
  const std::string folder = disk.dir.file("out");
  const std::string shown = folder;
#else
  const std::string folder = disk.dir.file("o\x1b[2Ju");
  const std::string shown = disk.dir.file("o?[2Ju");
#endif
  ASSERT_EQ(Cli({"get", "--all", disk.image, folder}).status, 0);
  const test::ProcessResult r = Cli({"get", "--all", disk.image, folder});
  EXPECT_EQ(r.status, 1);
  std::string expected = "platterkin-cli: these files exist already (use --force to replace them):\n";
  // The first run wrote all five files, so the second finds each of them in the way. They are
  // listed in the order of the disk, not sorted by name.
  for (const char* name : {"MusicBox.M", "MARY", "Bass1", "bass2", "Other"}) expected += "  " + shown + "/" + name + "\n";
  EXPECT_EQ(r.err, expected);
}

}  // namespace
}  // namespace pk
