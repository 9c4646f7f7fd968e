// fdread and fdwrite of the built platterkin-cli against image-file drives: 819,200-byte files in
// DSK order standing in for a floppy drive.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "image/imagefile.h"
#include "samfs/document.h"
#include "support/imagebuilder.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

test::ProcessResult Cli(const std::vector<std::string>& args) {
  return RunProcess(PLATTERKIN_CLI, args);
}

// The tool with PLATTERKIN_FLOPPY set in its environment.
test::ProcessResult CliWithFloppy(const std::string& floppy, const std::vector<std::string>& args) {
  // env takes leading NAME=value operands as environment settings and the first operand after them
  // as the program, so the setting has to come before the tool's path and the tool's own arguments
  // last.
  std::vector<std::string> all = {"PLATTERKIN_FLOPPY=" + floppy, PLATTERKIN_CLI};
  all.insert(all.end(), args.begin(), args.end());
  return RunProcess("/usr/bin/env", all);
}

// The standard fixes the output of mt19937 for a given seed, so a seed gives the same bytes on
// every run. Each byte keeps the low 8 bits of one 32-bit number. Files that must be told apart
// within a test get different seeds.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// The order of a directory_iterator is unspecified, so the names are sorted before they are
// compared.
std::vector<std::string> FolderNames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Compares what the files hold once decoded, so a SAD file can equal a DSK file although their raw
// bytes differ. A file that cannot be read makes the result false, never a match.
bool SameImage(const std::string& a, const std::string& b) {
  ImageBuffer x, y;
  return ReadImageFile(a, x) && ReadImageFile(b, y) && std::equal(x.data(), x.data() + kImageSize, y.data());
}

TEST(CliFloppy, FdreadWritesTheWholeDiskInTheContainerOfTheName) {
  TempDir dir;
  const std::string drive = dir.file("drive.dsk");
  // Random content gives the tracks different bytes, so a track stored in the wrong place would
  // fail the comparisons below.
  WriteFile(drive, RandomBytes(kImageSize, 1));

  auto dsk = Cli({"fdread", "--device", drive, dir.file("copy.dsk")});
  ASSERT_EQ(dsk.status, 0) << dsk.err;
  EXPECT_EQ(dsk.out, "");
  EXPECT_EQ(dsk.err, "") << "no progress when standard error is no terminal";
  // The drive and a DSK file share their byte order.
  EXPECT_EQ(ReadFile(dir.file("copy.dsk")), ReadFile(drive));

  // Here the option follows the file name and is joined to its value with an equals sign; the
  // first call has it in front as a separate argument. Both spellings and both positions must
  // work.
  auto sad = Cli({"fdread", dir.file("copy.sad"), "--device=" + drive});
  ASSERT_EQ(sad.status, 0) << sad.err;
  EXPECT_EQ(std::filesystem::file_size(dir.file("copy.sad")), std::uintmax_t(kSadFileSize));
  EXPECT_TRUE(SameImage(dir.file("copy.sad"), drive));
}

TEST(CliFloppy, AFailedReadLeavesNoFile) {
  TempDir dir;
  auto missing = Cli({"fdread", "--device", dir.file("none"), dir.file("copy.dsk")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "platterkin-cli: Disk Loading Error at cylinder 0 head 0: " + dir.file("none") +
                             ": No such file or directory\n");
  // The folder itself must stay empty: no partial copy.dsk, no temporary file, and no "none"
  // created by opening the missing drive.
  EXPECT_TRUE(FolderNames(dir).empty());
}

// A file of any other size than the disk's is no drive: an emulator's EDSK or SAD file would be
// read as garbage or written over, and so would a character device. Nothing is read or written.
TEST(CliFloppy, ADriveThatIsNoDiskIsRefusedBeforeAnythingIsReadOrWritten) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kMasterDos, "GAMES");
  doc.ImageFileName = dir.file("screens.sad");
  SaveDiskImage(doc);
  WriteFile(dir.file("emu.dsk"), RandomBytes(860'416, 13));
  // A track is 5,120 bytes, so this is 81 * 5,120 + 100 = 414,820 bytes, which ends in the middle
  // of a sector.
  WriteFile(dir.file("short.dsk"), RandomBytes(81 * kTrackSize + 100, 2));
  WriteFile(dir.file("image.dsk"), RandomBytes(kImageSize, 14));
  const std::string rule = ": a drive file must be an 819,200-byte image file in DSK order, or a block device\n";
  const struct {
    std::string drive;
    std::string what;
  } cases[] = {
      {dir.file("emu.dsk"), " holds 860,416 bytes"},
      {dir.file("screens.sad"), " holds 819,222 bytes"},
      {dir.file("short.dsk"), " holds 414,820 bytes"},
      {"/dev/zero", " is a character device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    const std::string refusal = "platterkin-cli: " + c.drive + c.what + rule;
    // /dev/zero never reaches an end, so it must not be read whole for the comparison; only the
    // regular files have a content to keep.
    const bool file = c.drive != "/dev/zero";
    const std::vector<std::uint8_t> before = file ? ReadFile(c.drive) : std::vector<std::uint8_t>{};

    auto read = Cli({"fdread", "--device", c.drive, dir.file("copy.dsk")});
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.err, refusal);
    // The cases share this name. Were a refused read to leave the file behind, the next case could
    // meet an existing copy.dsk instead of the refusal it expects.
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.dsk")));

    auto written = Cli({"fdwrite", dir.file("image.dsk"), "--device", c.drive});
    EXPECT_EQ(written.status, 1);
    EXPECT_EQ(written.err, refusal);
    // A drive named by the environment must pass the same check, with the same words, as one named
    // by the option.
    auto fromEnvironment = CliWithFloppy(c.drive, {"fdwrite", dir.file("image.dsk")});
    EXPECT_EQ(fromEnvironment.status, 1);
    EXPECT_EQ(fromEnvironment.err, refusal);
    if (file) {
      EXPECT_EQ(ReadFile(c.drive), before);
    }
  }
}

TEST(CliFloppy, FdreadKeepsAnExistingImageUnlessForced) {
  TempDir dir;
  const std::string drive = dir.file("drive.dsk");
  WriteFile(drive, RandomBytes(kImageSize, 3));
  // The old file is 100 bytes long and differs from the drive's start, so the refusal can be
  // checked byte for byte and the forced copy must replace it entirely.
  const std::vector<std::uint8_t> old = RandomBytes(100, 4);
  WriteFile(dir.file("copy.dsk"), old);

  auto refused = Cli({"fdread", "--device", drive, dir.file("copy.dsk")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("exists already"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.file("copy.dsk")), old);

  auto forced = Cli({"fdread", "--force", "--device", drive, dir.file("copy.dsk")});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(dir.file("copy.dsk")), ReadFile(drive));
}

TEST(CliFloppy, TheDeviceOptionThenTheEnvironmentChooseTheDrive) {
  TempDir dir;
  WriteFile(dir.file("a.dsk"), RandomBytes(kImageSize, 5));
  WriteFile(dir.file("b.dsk"), RandomBytes(kImageSize, 6));

  auto fromEnvironment = CliWithFloppy(dir.file("a.dsk"), {"fdread", dir.file("env.dsk")});
  ASSERT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
  EXPECT_EQ(ReadFile(dir.file("env.dsk")), ReadFile(dir.file("a.dsk")));

  // Both drives are named here. Their contents come from different seeds, so the copy shows which
  // one was read: the option wins over the environment.
  auto fromOption = CliWithFloppy(dir.file("a.dsk"), {"fdread", "--device", dir.file("b.dsk"), dir.file("opt.dsk")});
  ASSERT_EQ(fromOption.status, 0) << fromOption.err;
  EXPECT_EQ(ReadFile(dir.file("opt.dsk")), ReadFile(dir.file("b.dsk")));
}

TEST(CliFloppy, FdwriteCopiesTheImageOntoTheDrive) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kMasterDos, "GAMES");
  // Only the second half, from byte 409,600 on, is overwritten; the first half stays as NewImage
  // made it. The pattern gives the copy something other than an empty disk to carry.
  const std::vector<std::uint8_t> pattern = RandomBytes(kImageSize / 2, 7);
  std::copy(pattern.begin(), pattern.end(), doc.DiskImage.data() + kImageSize / 2);
  doc.ImageFileName = dir.file("games.sad");
  SaveDiskImage(doc);
  const std::string drive = dir.file("drive.dsk");
  // The drive starts with unrelated bytes, so it can match the image afterwards only if it was
  // written. No --force is given: a drive that already holds data is written all the same.
  WriteFile(drive, RandomBytes(kImageSize, 8));

  auto r = Cli({"fdwrite", dir.file("games.sad"), "--device", drive});
  ASSERT_EQ(r.status, 0) << r.err;
  // Joining the two streams checks in one step that both are silent; standard error is no terminal
  // here either.
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(SameImage(drive, dir.file("games.sad")));
  // The source is a SAD file with a header of 22 bytes. The drive keeps its 819,200 bytes, so the
  // header is not copied onto it.
  EXPECT_EQ(std::filesystem::file_size(drive), std::uintmax_t(kImageSize));
}

TEST(CliFloppy, FdwriteRefusesABadImageAndWritesNothing) {
  TempDir dir;
  const std::vector<std::uint8_t> drive = RandomBytes(kImageSize, 10);
  WriteFile(dir.file("drive.dsk"), drive);

  WriteFile(dir.file("bad.dsk"), RandomBytes(1000, 11));
  auto bad = Cli({"fdwrite", dir.file("bad.dsk"), "--device", dir.file("drive.dsk")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Invalid diskimage"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.file("drive.dsk")), drive);

  // Status 2 marks a wrong command line, here no image at all or one name too many, while an
  // operation that was tried and failed gives 1.
  EXPECT_EQ(Cli({"fdwrite"}).status, 2);
  EXPECT_EQ(Cli({"fdread", "a.dsk", "b.dsk"}).status, 2);
}

// Standard error on a terminal: a bar with the cylinder, redrawn in place.
TEST(CliFloppy, ProgressShowsOnATerminal) {
  TempDir dir;
  WriteFile(dir.file("drive.dsk"), RandomBytes(kImageSize, 12));
  int master = -1;
  // forkpty makes a new terminal the child's standard input, output and error, which RunProcess
  // does not offer. The parent reads from master whatever the child shows.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  // The child either becomes the tool or leaves through _exit with 127. That skips the destructors
  // and the rest of the test run, which belong to the parent.
  if (pid == 0) {
    const std::string cli = PLATTERKIN_CLI, drive = dir.file("drive.dsk"), out = dir.file("out.dsk");
    ::execl(cli.c_str(), cli.c_str(), "fdread", "--device", drive.c_str(), out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  // The output is drained before waitpid, since a tool blocked on a full terminal buffer would
  // never exit. Once the child's side is closed, read gives 0 or, on Linux, fails with EIO; the
  // loop ends on both.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  // The bar is empty at cylinder 0 and full at 80. The number is padded to two places, hence the
  // two spaces before 0.
  EXPECT_NE(shown.find("Reading [........................................] cylinder  0/80"), std::string::npos);
  EXPECT_NE(shown.find("Reading [########################################] cylinder 80/80"), std::string::npos);
  // A value from the middle shows that the bar moves during the read and does not just jump from
  // start to end.
  EXPECT_NE(shown.find("cylinder 40/80"), std::string::npos);
}

}  // namespace
}  // namespace pk
