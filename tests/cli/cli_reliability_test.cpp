// platterkin-cli against hostile names, links, concurrent writers, full disks and odd files: run as
// a process on temporary folders, as a user or an attacker would run it.
//
// PLATTERKIN_CLI_UNDER_TEST names another build of the tool to run these tests against (to see
// that each one catches the fault it is about).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "support/imagebuilder.h"
#include "support/lockwaiters.h"
#include "support/outcomes.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string Tool() {
  const char* other = std::getenv("PLATTERKIN_CLI_UNDER_TEST");
  return other && *other ? other : PLATTERKIN_CLI;
}

test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& cwd = {},
                        const test::ChildSetup& setup = {}) {
  return test::RunProcess(Tool(), args, cwd, setup);
}

const LocalTime kWhen{5, 3, 2024, 14, 7};

// A new SAM-DOS image at `path` holding the given files.
void MakeImage(const std::string& path, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  for (const auto& [name, content] : files)
    EXPECT_EQ(test::Verdict(AddSamFile(doc, content, name, kWhen)), test::kDone);
  doc.ImageFileName = path;
  SaveDiskImage(doc);
}

// The names of the files an image lists, by `ls --json`.
std::vector<std::string> ListedNames(const std::string& image) {
  const auto r = Cli({"ls", "--json", image});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (std::size_t at = r.out.find("\"name\":\""); at != std::string::npos; at = r.out.find("\"name\":\"", at + 1)) {
    const std::size_t from = at + 8;
    std::string name = r.out.substr(from, r.out.find('"', from) - from);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Limits a child's file size, as `ulimit -f` does.
test::ChildSetup FileSizeLimit(rlim_t bytes) {
  return [bytes] {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// Runs the child as an ordinary user: when the tests run as root (as CI does), the child drops to
// nobody; an ordinary user stays who it is.
void AsOrdinaryUser() {
  ::setgroups(0, nullptr);
  if (::setgid(65534) != 0 && errno != EPERM) ::_exit(126);
  if (::setuid(65534) != 0 && errno != EPERM) ::_exit(126);
}

// A folder of its own under /tmp that every user may enter, holding a copy of the tool, for runs as
// another user: the build may lie in a private folder (a clone in root's home, mode 0700) that
// such a user cannot reach, and then the start itself fails (127) and no refusal of the tool's own
// is ever seen. The data of such a run belongs in the same folder, for the same reason.
class ReachableFolder {
 public:
  ReachableFolder() : m_dir("/tmp") {
    fs::permissions(m_dir.path(), fs::perms::all);
    m_tool = m_dir.file("platterkin-cli");
    fs::copy_file(Tool(), m_tool);
    fs::permissions(m_tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  const TempDir& dir() const { return m_dir; }
  std::string file(const std::string& name) const { return m_dir.file(name); }
  // Runs the copy of the tool, as the other user when `setup` makes the child one.
  test::ProcessResult Run(const std::vector<std::string>& args, const test::ChildSetup& setup) const {
    return test::RunProcess(m_tool, args, {}, setup);
  }

 private:
  TempDir m_dir;
  std::string m_tool;
};

// Ends a child that hangs, so that a hang fails the test instead of stopping the run.
void HangLimit() {
  ::alarm(20);
}

// --- Extraction never writes through a link --------------------------------------------------

TEST(CliReliability, GetReplacesALinkAtItsTargetInsteadOfWritingThroughIt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after "get", run in the image's folder; "" is the image
    const char* linkName;
  };
  const Case cases[] = {
      {"into a folder", {"--force", "", "LOADER", "out/"}, "out/LOADER"},
      {"into the current folder", {"--force", "", "LOADER"}, "LOADER"},
      {"to a DEST that is a link", {"", "LOADER", "out/chosen"}, "out/chosen"},
      {"every file into a folder", {"--all", "--force", "", "out"}, "out/LOADER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto content = test::Pattern(700, 9);
    MakeImage(dir.file("disk.dsk"), {{"LOADER", content}});
    fs::create_directory(dir.path() / "out");
    const std::string victim = dir.file("victim.txt");
    WriteFile(victim, {'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, dir.path() / c.linkName);

    std::vector<std::string> args = {"get"};
    for (const std::string& a : c.args) args.push_back(a.empty() ? dir.file("disk.dsk") : a);
    const auto r = Cli(args, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::is_symlink(dir.path() / c.linkName));
    EXPECT_EQ(ReadFile((dir.path() / c.linkName).string()), content);
  }
}

// --- Concurrent writers -------------------------------------------------------------------------

TEST(CliReliability, TwoPutsAtOnceLoseNoFileIn50Rounds) {
  TempDir dir;
  WriteFile(dir.file("FIRST"), test::Pattern(20'000, 1));
  WriteFile(dir.file("SECOND"), test::Pattern(20'000, 2));
  int lost = 0;
  for (int round = 0; round < 50; ++round) {
    const std::string image = dir.file("shared.dsk");
    MakeImage(image, {});
    const pid_t a = test::StartProcess(Tool(), {"put", image, dir.file("FIRST")});
    const pid_t b = test::StartProcess(Tool(), {"put", image, dir.file("SECOND")});
    const int statusA = test::WaitProcess(a);
    const int statusB = test::WaitProcess(b);
    ASSERT_EQ(statusA, 0) << "round " << round;
    ASSERT_EQ(statusB, 0) << "round " << round;
    auto names = ListedNames(image);
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"FIRST", "SECOND"}) ++lost;
  }
  EXPECT_EQ(lost, 0) << "rounds in which a file was lost";
}

// --- Write-protected and hard-linked images ------------------------------------------------------

TEST(CliReliability, PutRefusesAnImageTheUserMayNotWrite) {
  ReachableFolder dir;
  const std::string image = dir.file("locked.dsk");
  MakeImage(image, {});
  ::chmod(image.c_str(), 0444);
  WriteFile(dir.file("NEW"), {1, 2, 3});
  ::chmod(dir.file("NEW").c_str(), 0644);
  const auto before = ReadFile(image);

  // The other user reaches the tool and the image: what follows is the tool's own answer, not the
  // system's refusal to start it (126, 127).
  const auto listed = dir.Run({"ls", image}, AsOrdinaryUser);
  ASSERT_EQ(listed.status, 0) << listed.err;

  // An ordinary user may make files in the folder: only the image's own mode forbids the change.
  const auto r = dir.Run({"put", image, dir.file("NEW")}, AsOrdinaryUser);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: cannot write " + image + ": Permission denied.\n");
  EXPECT_EQ(ReadFile(image), before);
  EXPECT_EQ(FolderEntries(dir.dir().path()), (std::vector<std::string>{"NEW", "locked.dsk", "platterkin-cli"}));
}

TEST(CliReliability, PutKeepsTheOtherNamesOfAHardLinkedImage) {
  TempDir dir;
  const std::string image = dir.file("games.dsk");
  MakeImage(image, {{"OLD", {7}}});
  fs::create_hard_link(image, dir.file("backup-name.dsk"));
  WriteFile(dir.file("NEW"), test::Pattern(3'000, 4));
  struct stat before {};
  ASSERT_EQ(::stat(image.c_str(), &before), 0);

  const auto r = Cli({"put", image, dir.file("NEW")});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat after {
  }, other{};
  ASSERT_EQ(::stat(image.c_str(), &after), 0);
  ASSERT_EQ(::stat(dir.file("backup-name.dsk").c_str(), &other), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(other.st_ino, after.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ListedNames(dir.file("backup-name.dsk")), (std::vector<std::string>{"OLD", "NEW"}));
  // The copy of the old bytes made for the rewrite is gone again.
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"NEW", "backup-name.dsk", "games.dsk"}));
}

// --- File-size limit and the folder flush --------------------------------------------------------

TEST(CliReliability, PutUnderAFileSizeLimitFailsCleanly) {
  TempDir dir;
  const std::string image = dir.file("big.sad");
  MakeImage(image, {});
  WriteFile(dir.file("ADD"), {1});
  const auto before = ReadFile(image);
  const auto r = Cli({"put", image, dir.file("ADD")}, {}, FileSizeLimit(100'000));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: cannot write " + image + ": File too large.\n");
  EXPECT_EQ(ReadFile(image), before);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"ADD", "big.sad"}))
      << "the temporary file was left behind";
}

TEST(CliReliability, ASaveFlushesTheFolderAfterTheRename) {
  TempDir dir;
  const std::string image = dir.file("flush.dsk");
  MakeImage(image, {});
  WriteFile(dir.file("ADD"), {1});
  // strace shows each fsync with the path of its descriptor. LeakSanitizer cannot run under a tracer.
  const auto r = test::RunProcess("/usr/bin/strace",
                                  {"-f", "-y", "-e", "trace=fsync,rename,renameat,renameat2", "-o", dir.file("trace"),
                                   Tool(), "put", image, dir.file("ADD")},
                                  {}, [] { ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1); });
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(dir.file("trace"));
  std::string line;
  int renamed = -1, flushed = -1, n = 0;
  while (std::getline(in, line)) {
    if (line.find("rename") != std::string::npos && line.find("flush.dsk\"") != std::string::npos) renamed = n;
    if (line.find("fsync(") != std::string::npos && line.find("<" + dir.path().string() + ">") != std::string::npos)
      flushed = n;
    ++n;
  }
  EXPECT_GE(renamed, 0);
  EXPECT_GT(flushed, renamed) << "no fsync of the folder after the rename";
}

// --- PC files that are not regular, images that are not regular ---------------------------------

TEST(CliReliability, PutReadsAPipeToItsEnd) {
  TempDir dir;
  const std::string image = dir.file("pipe.dsk");
  MakeImage(image, {});
  const std::string fifo = dir.file("STREAM");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early must not end the test
  const auto content = test::Pattern(100'000, 6);
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  });
  const auto r = Cli({"put", image, fifo}, {}, HangLimit);
  writer.join();
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = Cli({"get", image, "STREAM", "-"});
  EXPECT_EQ(std::vector<std::uint8_t>(out.out.begin(), out.out.end()), content);
}

TEST(CliReliability, PutOfAnEndlessFileStopsAtWhatADiskHolds) {
  TempDir dir;
  const std::string image = dir.file("zero.dsk");
  MakeImage(image, {});
  const auto before = ReadFile(image);
  const auto r = Cli({"put", image, "/dev/zero"}, {}, HangLimit);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: /dev/zero: Not enough free space on disk\n");
  EXPECT_EQ(ReadFile(image), before);
}

TEST(CliReliability, AnImageThatIsNotARegularFileIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("x.dsk").c_str(), 0600), 0);
  for (const char* command : {"ls", "check", "put"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, dir.file("x.dsk")};
    if (std::string(command) == "put") args.push_back("/dev/null");
    const auto r = Cli(args, {}, HangLimit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "platterkin-cli: cannot open " + dir.file("x.dsk") + ": Not a regular file.\n");
  }
}

// --- Name picking of get --all -----------------------------------------------------------------

TEST(CliReliability, GetAllOfAFullDirectoryOfEqualNames) {
  TempDir dir;
  Document doc;
  test::FullMasterDosDirectory(doc, 1, false);
  for (int slot = 0; slot < entry::kMaxSlots; ++slot) test::PokeName(doc, slot, "SAME");
  doc.ImageFileName = dir.file("same.dsk");
  SaveDiskImage(doc);
  const auto r = Cli({"get", "--all", "--force", dir.file("same.dsk"), dir.file("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto names = FolderEntries(dir.path() / "out");
  const std::size_t listed = ListedNames(dir.file("same.dsk")).size();
  EXPECT_GT(listed, 700u);
  EXPECT_EQ(names.size(), listed);
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "SAME_" + std::to_string(listed)));
}

// --- Amplification ------------------------------------------------------------------------------

TEST(CliReliability, GetAllStopsBeforeWritingMoreThan16TimesTheImage) {
  TempDir dir;
  // 30 files that each claim 31 pages (507,904 bytes) from one sector: 15 MB from an 800K image.
  Document doc;
  test::NewImage(doc, kMasterDos, "BIG");
  for (int slot = 0; slot < 30; ++slot) {
    test::PokeEntry(doc, slot, 19, "F" + std::to_string(slot), 1000, {4, 1});
    entry::At(doc, slot)[entry::kLengthPages] = 31;
  }
  doc.ImageFileName = dir.file("claims.dsk");
  SaveDiskImage(doc);

  auto r = Cli({"get", "--all", dir.file("claims.dsk"), dir.file("out")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("claims.dsk") +
                       ": its files would take 15237120 bytes, more than 16 times the image's size; the directory is "
                       "likely damaged (use --force to write them all)\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  // Each chain ends after one of its 1,000 sectors: every file is written and named as damaged.
  r = Cli({"get", "--all", "--force", dir.file("claims.dsk"), dir.file("out")});
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 30) << r.err;
  EXPECT_NE(r.err.find("file 30 (F29) is damaged: chain ends after 501 of 507904 bytes (written anyway)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(FolderEntries(dir.path() / "out").size(), 30u);
  EXPECT_EQ(fs::file_size(dir.path() / "out" / "F29"), 507'904u);
}

// --- check reports loops, and no disk text reaches the terminal raw ----------------------------------

TEST(CliReliability, CheckReportsALoopingChainThatClaimsMoreThanADisk) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kSamDos);
  const SectorAddress self = entry::MapSectorAddress(0);
  test::PokeEntry(doc, 0, 19, "LOOP", 65535, self);
  test::PokeLink(doc, self, self);
  test::PokeMapBit(doc, 0, self);
  doc.ImageFileName = dir.file("loop.dsk");
  SaveDiskImage(doc);
  const auto r = Cli({"check", dir.file("loop.dsk")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, dir.file("loop.dsk") + ": file 1 (LOOP): claims 65535 sectors, more than the 1560 a disk holds\n" +
                       dir.file("loop.dsk") +
                       ": file 1 (LOOP): chain loops back to track 4 sector 1 after 1 of 65535 sectors\n" +
                       dir.file("loop.dsk") + ": not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)\n");
}

TEST(CliReliability, DiskTextsNeverReachTheTerminalRaw) {
  TempDir dir;
  Document doc;
  test::NewImage(doc, kMasterDos,
                 "A\x1b]0;X\x07"
                 "B");
  ScanDirectory(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, {},
                                     "A\x1b[2J\x9b"
                                     "1m",
                                     kWhen)),
            test::kDone);
  WriteBE16(entry::At(doc, 0) + entry::kSectorCount, 2);  // a broken chain, for check to name it
  doc.ImageFileName = dir.file("escape.dsk");
  SaveDiskImage(doc);
  auto r = Cli({"label", dir.file("escape.dsk")});
  EXPECT_EQ(r.out, "A?]0;X?B\n");
  r = Cli({"check", dir.file("escape.dsk")});
  EXPECT_EQ(r.out, dir.file("escape.dsk") + ": file 1 (A?[2J?1m): chain ends after 1 of 2 sectors\n" +
                       dir.file("escape.dsk") + ": not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)\n");
  r = Cli({"ls", dir.file("escape.dsk")});
  EXPECT_NE(r.out.find("A?[2J?1m"), std::string::npos) << r.out;
  // JSON keeps the text exactly, escaped.
  r = Cli({"ls", "--json", dir.file("escape.dsk")});
  EXPECT_NE(r.out.find("\"name\":\"A\\u001b[2J\\u009b1m\",\"paddedName\":\"A\\u001b[2J\\u009b1m  \""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"diskName\":\"A\\u001b]0;X\\u0007B\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Disk name: A\\u001b]0;X\\u0007B"), std::string::npos) << r.out;
  for (char c : r.out) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n');
  r = Cli({"check", "--json", dir.file("escape.dsk")});
  EXPECT_NE(r.out.find("\"name\":\"A\\u001b[2J\\u009b1m\""), std::string::npos) << r.out;
  for (char c : r.out) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n');
}

// --- Readers wait for a writer ---------------------------------------------------------------------

// A hard-linked image is rewritten in place under the writer's lock. Each reading command must wait
// for that lock and then read the new disk whole, never half of each. Here the test is the writer:
// it holds the lock, sees the reader wait for it (in /proc/locks), rewrites the file and lets go.
TEST(CliReliability, ReadersWaitForAWriterHoldingTheLock) {
  TempDir dir;
  const auto oldData = test::Pattern(5'000, 21);
  const auto newData = test::Pattern(5'000, 22);
  MakeImage(dir.file("new.dsk"), {{"DATA", newData}, {"SECOND", {1}}});
  const std::vector<std::uint8_t> newFile = ReadFile(dir.file("new.dsk"));
  ImageBuffer newDisk;
  ASSERT_TRUE(ReadImageFile(dir.file("new.dsk"), newDisk));
  const std::vector<std::uint8_t> newBytes(newDisk.data(), newDisk.data() + kImageSize);
  WriteFile(dir.file("drive.dsk"), std::vector<std::uint8_t>(kImageSize, 0xE5));

  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the tool, "" is the image
    std::function<void(const std::string& output)> check;
  };
  auto diskIn = [&](const std::string& path) {
    ImageBuffer read;
    EXPECT_TRUE(ReadImageFile(path, read));
    return std::vector<std::uint8_t>(read.data(), read.data() + kImageSize);
  };
  const Case cases[] = {
      {"ls", {"ls", ""}, [](const std::string& out) {
         EXPECT_NE(out.find("SECOND"), std::string::npos) << out;
       }},
      {"get", {"get", "", "DATA", "-"}, [&](const std::string& out) {
         EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), newData);
       }},
      {"convert", {"convert", "", dir.file("copy.sad")}, [&](const std::string&) {
         EXPECT_EQ(diskIn(dir.file("copy.sad")), newBytes);
       }},
      {"fdwrite", {"fdwrite", "", "--device", dir.file("drive.dsk")}, [&](const std::string&) {
         EXPECT_EQ(diskIn(dir.file("drive.dsk")), newBytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string image = dir.file("games.dsk");
    MakeImage(image, {{"DATA", oldData}});
    fs::remove(dir.file("other-name.dsk"));
    fs::create_hard_link(image, dir.file("other-name.dsk"));

    // Not inherited: the reader must not hold the writer's lock itself.
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a.empty()) a = dir.file("other-name.dsk");
    const std::string output = dir.file("output");
    const pid_t reader = test::StartProcess(Tool(), args, output);
    bool waited = false;
    int status = 0;
    for (;;) {
      if (test::WaitsForLock(reader, image)) {
        waited = true;
        break;
      }
      const pid_t ended = ::waitpid(reader, &status, WNOHANG);
      if (ended == reader) break;
      std::this_thread::yield();
    }
    // The writer's change, done in place while the reader waits.
    ASSERT_EQ(::pwrite(fd, newFile.data(), newFile.size(), 0), static_cast<ssize_t>(newFile.size()));
    ::close(fd);
    if (!waited) {
      ADD_FAILURE() << "the reader read without waiting for the writer's lock";
      continue;
    }
    EXPECT_EQ(test::WaitProcess(reader), 0);
    const auto out = ReadFile(output);
    c.check(std::string(out.begin(), out.end()));
  }
}

// --- Names at the length limit -------------------------------------------------------------------

// An image named with all 255 bytes a folder entry holds can be changed: the temporary file of the
// save (and the copy of a hard-linked image's old bytes) must fit beside it, and goes again.
TEST(CliReliability, AnImageWithA255ByteNameCanBeChanged) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "hard-linked" : "one name");
    TempDir dir;
    const std::string name = std::string(251, 'n') + ".dsk";
    ASSERT_EQ(name.size(), 255u);
    const std::string image = dir.file(name);
    MakeImage(image, {});
    if (linked) fs::create_hard_link(image, dir.file("other.dsk"));
    WriteFile(dir.file("NEW"), test::Pattern(3'000, 5));

    auto r = Cli({"put", image, dir.file("NEW")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Cli({"label", image, "LONG"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ListedNames(image), (std::vector<std::string>{"NEW"}));
    EXPECT_EQ(Cli({"label", image}).out, "LONG\n");
    std::vector<std::string> expected = {"NEW", name};
    if (linked) expected.push_back("other.dsk");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.path()), expected) << "a temporary file stayed";
  }
}

// A path is printed as disk text is: a file named with terminal escapes shows them as "?", in the
// listing, in check's lines and in error messages alike.
TEST(CliReliability, PathsNeverReachTheTerminalRaw) {
  TempDir dir;
  const std::string escape = "\x1b]0;X\x07\x1b[2J\xc2\x9b" "1m\xff";
  const std::string shown = "?]0;X??[2J?1m?";
  const std::string image = dir.file(escape + ".dsk");
  MakeImage(image, {});
  const std::string shownImage = dir.file(shown + ".dsk");
  const std::string notImage = dir.file(escape + ".sad");
  WriteFile(notImage, {1, 2, 3});
  const std::string shownNotImage = dir.file(shown + ".sad");

  auto r = Cli({"ls", image});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, shownImage.size() + 1), shownImage + "\n");
  r = Cli({"check", image});
  EXPECT_EQ(r.out.substr(0, shownImage.size() + 18), shownImage + ": no damage found\n");
  EXPECT_EQ(r.out.find(shownImage + ": not bootable"), shownImage.size() + 18);
  r = Cli({"check", notImage});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, 16 + shownNotImage.size() + 2), "platterkin-cli: " + shownNotImage + ": ");
  r = Cli({"ls", dir.file(escape + ".none")});
  EXPECT_EQ(r.err, "platterkin-cli: cannot open " + dir.file(shown + ".none") + ": No such file or directory.\n");
  r = Cli({"put", image, dir.file(escape)});
  EXPECT_EQ(r.err, "platterkin-cli: cannot open " + dir.file(shown) + ": No such file or directory.\n");
  r = Cli({escape});
  EXPECT_EQ(r.err, "platterkin-cli: unknown command '" + shown + "'\nTry 'platterkin-cli --help'.\n");
  // A name in another script is no escape: it stays readable.
  const std::string greek = dir.file("\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82.dsk");
  MakeImage(greek, {});
  EXPECT_EQ(Cli({"check", greek}).out.substr(0, greek.size() + 18), greek + ": no damage found\n");
}

// --- Error messages name the operation and the path -----------------------------------------------

TEST(CliReliability, ErrorsNameTheOperationAndThePath) {
  TempDir dir;
  WriteFile(dir.file("plain"), {1});
  MakeImage(dir.file("ok.dsk"), {});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"new", dir.file("plain/x.dsk")},
       "platterkin-cli: cannot create a temporary file in " + dir.file("plain") + ": Not a directory.\n"},
      {{"ls", dir.file("none.dsk")},
       "platterkin-cli: cannot open " + dir.file("none.dsk") + ": No such file or directory.\n"},
      {{"put", dir.file("ok.dsk"), dir.file("missing")},
       "platterkin-cli: cannot open " + dir.file("missing") + ": No such file or directory.\n"},
      {{"get", "--all", dir.file("ok.dsk"), dir.file("plain/sub")},
       "platterkin-cli: cannot create the folder " + dir.file("plain/sub") + ": Not a directory.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto r = Cli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace pk
