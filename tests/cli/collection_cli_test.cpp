// Many images at once: the worker pool of ls and check, content hashes, find and dupes, on
// collections built here.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "samfs/hashes.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::RunProcess;
using test::TempDir;

test::ProcessResult Cli(const std::vector<std::string>& args) {
  return RunProcess(PLATTERKIN_CLI, args, {});
}

const LocalTime kWhen{5, 3, 2024, 14, 7};

// A SAM-DOS disk named after `seed` holding `files` files whose content depends on the seed.
void MakeDisk(const std::string& path, int seed, int files = 3) {
  Document doc;
  test::NewImage(doc, kSamDos, "D" + std::to_string(seed));
  ScanDirectory(doc);
  for (int f = 0; f < files; ++f) {
    const auto content =
        test::Pattern(700 + static_cast<std::size_t>(f) * 900, static_cast<std::uint32_t>(seed * 10 + f));
    ASSERT_EQ(test::Verdict(AddSamFile(doc, content, "F" + std::to_string(f), kWhen)), test::kDone);
  }
  doc.ImageFileName = path;
  SaveDiskImage(doc);
}

// A collection with images that cannot be read among them: the same listing, messages and status
// whatever the number of workers, each message where its image is.
TEST(CollectionCli, AnyNumberOfWorkersGivesTheOneWorkerOutput) {
  TempDir dir;
  std::vector<std::string> args;
  for (int i = 0; i < 30; ++i) {
    const std::string path = dir.file("d" + std::to_string(i) +
                                      (i % 3 == 0   ? ".mgt"
                                       : i % 3 == 1 ? ".sad"
                                                    : ".dsk.gz"));
    MakeDisk(path, i);
    args.push_back(path);
    if (i % 7 == 3) args.push_back(dir.file("missing" + std::to_string(i) + ".dsk"));
    if (i == 11) {
      test::WriteFile(dir.file("short.dsk"), std::vector<std::uint8_t>(1000, 0));
      args.push_back(dir.file("short.dsk"));
    }
  }
  for (const std::vector<std::string>& verb : {std::vector<std::string>{"ls"}, {"ls", "--json"}, {"check"}}) {
    SCOPED_TRACE(verb.front() + (verb.size() > 1 ? " " + verb[1] : ""));
    auto with = [&](const std::vector<std::string>& jobs) {
      std::vector<std::string> a = verb;
      a.insert(a.end(), jobs.begin(), jobs.end());
      a.insert(a.end(), args.begin(), args.end());
      return Cli(a);
    };
    const auto one = with({"-j1"});
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_NE(one.err.find("missing3.dsk"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("short.dsk: Invalid diskimage"), std::string::npos) << one.err;
    // The images in the order given.
    std::size_t at = 0;
    for (int i = 0; i < 30; ++i) {
      // The name after the system's separator (in the listing as in the JSON, which doubles it).
#ifdef _WIN32
      const std::size_t next = one.out.find("\\d" + std::to_string(i) + ".", at);
#else
      const std::size_t next = one.out.find("/d" + std::to_string(i) + ".", at);
#endif
      ASSERT_NE(next, std::string::npos) << i << "\n" << one.out;
      at = next;
    }
    for (const std::vector<std::string>& jobs : {std::vector<std::string>{"-j7"}, {"--jobs=3"}, {"-j", "64"}, {}}) {
      SCOPED_TRACE(jobs.empty() ? "default" : jobs.front());
      const auto many = with(jobs);
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
    }
  }
}

// Run after run with many workers, each listing whole and the same as one worker's: a worker's
// end must leave nothing behind that spoils the output or the heap (it once did, now and then,
// under Wine).
TEST(CollectionCli, ManyWorkersRunAfterRunGiveTheOneWorkerOutput) {
  TempDir dir;
  std::vector<std::string> images;
  for (int i = 0; i < 40; ++i) {
    images.push_back(dir.file("r" + std::to_string(i) + (i % 2 ? ".mgt" : ".sad.gz")));
    MakeDisk(images.back(), i, 5);
  }
  for (const std::vector<std::string>& verb :
       {std::vector<std::string>{"ls", "--json", "--hash"}, {"find", "--json"}, {"check"}}) {
    SCOPED_TRACE(verb.front());
    auto with = [&](const char* jobs) {
      std::vector<std::string> a = verb;
      a.emplace_back(jobs);
      a.insert(a.end(), images.begin(), images.end());
      return Cli(a);
    };
    const auto one = with("-j1");
    ASSERT_EQ(one.status, 0) << one.err;
    for (int run = 0; run < (verb.front() == "ls" ? 12 : 4); ++run) {
      const auto many = with("-j8");
      ASSERT_EQ(many.status, 0) << "run " << run << ": " << many.err;
      ASSERT_EQ(many.out, one.out) << "run " << run;
      ASSERT_EQ(many.err, one.err) << "run " << run;
    }
  }
}

// On one stream, an image's message comes out where the image is, between its neighbours.
TEST(CollectionCli, MessagesStayBesideTheirImage) {
#ifdef _WIN32
  GTEST_SKIP() << "the two streams are joined into one by a POSIX shell, which Windows has not";
#endif
  TempDir dir;
  std::vector<std::string> args = {"-c", "\"$0\" check -j5 \"$@\" 2>&1", PLATTERKIN_CLI};
  for (int i = 0; i < 20; ++i) {
    MakeDisk(dir.file("d" + std::to_string(i) + ".mgt"), i, 1);
    args.push_back(dir.file("d" + std::to_string(i) + ".mgt"));
    if (i == 9) args.push_back(dir.file("gone.mgt"));
  }
  const auto r = RunProcess("/bin/sh", args, {});
  const std::size_t before = r.out.find("d9.mgt: not bootable");
  const std::size_t gone = r.out.find("gone.mgt");
  const std::size_t after = r.out.find("d10.mgt: no damage found");
  ASSERT_NE(before, std::string::npos) << r.out;
  ASSERT_NE(gone, std::string::npos) << r.out;
  ASSERT_NE(after, std::string::npos) << r.out;
  EXPECT_LT(before, gone) << r.out;
  EXPECT_LT(gone, after) << r.out;
}

TEST(CollectionCli, WorkersMustBeAWholeNumber) {
  for (const char* bad : {"-j0", "-jx", "--jobs=-2"}) {
    const auto r = Cli({"ls", bad, "x.dsk"});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("-j needs a number of workers"), std::string::npos) << r.err;
  }
}

// The paths below are written as POSIX systems give them back ("/" between folders).
#ifndef _WIN32
// The images of a small collection: one disk in four containers (in folders of its own), a disk
// that shares a file with it, another disk, and a file that is no image.
struct Collection {
  TempDir dir;
  std::string root = dir.file("games");
  std::vector<std::string> sameDisk;
  std::string sharing, other;
  Collection() {
    std::filesystem::create_directories(root + "/b/deeper");
    std::filesystem::create_directories(root + "/a");
    for (const char* name : {"/a/one.dsk", "/b/one.mgt", "/b/deeper/ONE.SAD", "/one.sad.gz"}) {
      sameDisk.push_back(root + name);
      MakeDisk(root + name, 1);
    }
    // Its file F1 again, under another name and date, among other files.
    Document doc;
    test::NewImage(doc, kMasterDos, "SHARING");
    ScanDirectory(doc);
    EXPECT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(99, 3), "OTHER", kWhen)), test::kDone);
    EXPECT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(1600, 11), "again", LocalTime{1, 2, 1999, 3, 4})),
              test::kDone);
    sharing = root + "/b/sharing.dsk";
    doc.ImageFileName = sharing;
    SaveDiskImage(doc);
    other = root + "/other.mgt";
    MakeDisk(other, 2);
    test::WriteFile(root + "/notes.txt", std::vector<std::uint8_t>(10, 'x'));
  }
};

// One disk in four containers has one hash; a file's hash is the hash of what get writes.
TEST(CollectionCli, LsJsonHashesAreTheDisksAndTheFilesContents) {
  Collection c;
  std::vector<std::string> args = {"ls", "--json", "--hash"};
  args.insert(args.end(), c.sameDisk.begin(), c.sameDisk.end());
  args.push_back(c.other);
  const auto r = Cli(args);
  ASSERT_EQ(r.status, 0) << r.err;
  auto diskHash = [](const std::string& line) {
    const std::size_t at = line.find("\"hash\":\"");
    return at == std::string::npos ? std::string() : line.substr(at + 8, 32);
  };
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 5u) << r.out;
  ASSERT_EQ(diskHash(lines[0]).size(), 32u) << lines[0];
  for (int i = 1; i < 4; ++i) EXPECT_EQ(diskHash(lines[i]), diskHash(lines[0])) << lines[i];
  EXPECT_NE(diskHash(lines[4]), diskHash(lines[0]));
  // The hash of the disk's sectors in the SAM's order, which a SAD file holds after its header.
  const auto sad = test::ReadFile(c.sameDisk[2]);
  EXPECT_EQ(diskHash(lines[0]), HashBytes(std::span(sad).subspan(kSadHeaderSize)).Hex());

  const auto get = Cli({"get", c.sameDisk[0], "F1", "-"});
  ASSERT_EQ(get.status, 0) << get.err;
  const std::string fileHash =
      HashBytes(std::span(reinterpret_cast<const std::uint8_t*>(get.out.data()), get.out.size())).Hex();
  nlohmann::json first;
  const nlohmann::json listing = nlohmann::json::parse(lines[0]);
  for (const auto& file : listing["files"])
    if (file["name"] == "F1") first = file;
  EXPECT_EQ(first["name"], "F1") << lines[0];
  EXPECT_EQ(first["length"], 1600) << lines[0];
  EXPECT_EQ(first["hash"], fileHash) << lines[0];

  // Without --hash the listing is as it always was; --hash is for JSON.
  EXPECT_EQ(Cli({"ls", "--json", c.other}).out.find("\"hash\""), std::string::npos);
  EXPECT_EQ(Cli({"ls", "--hash", c.other}).status, 2);
}

TEST(CollectionCli, FindSearchesFoldersByNameTypeAndHash) {
  Collection c;
  // Every file of every image under the folder, in the order of the paths, the text file left out.
  auto r = Cli({"find", c.root});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = c.root + "/a/one.dsk: file 1 (F0) Code, 700 bytes\n" + c.root +
                               "/a/one.dsk: file 2 (F1) Code, 1600 bytes\n" + c.root +
                               "/a/one.dsk: file 3 (F2) Code, 2500 bytes\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4 * 3 + 2 + 3) << r.out;
  EXPECT_LT(r.out.find("/b/deeper/ONE.SAD:"), r.out.find("/b/one.mgt:")) << r.out;

  // A pattern, letter case aside; several conditions together.
  r = Cli({"find", "--name", "f[12]*", "--type", "code", c.root + "/a", c.other});
  EXPECT_EQ(r.out, c.root + "/a/one.dsk: file 2 (F1) Code, 1600 bytes\n" + c.root +
                       "/a/one.dsk: file 3 (F2) Code, 2500 bytes\n" + c.other + ": file 2 (F1) Code, 1600 bytes\n" +
                       c.other + ": file 3 (F2) Code, 2500 bytes\n");
  // Types as a user types them: "screen" for SCREEN$; one no file can have is a mistake.
  for (const char* type : {"CODE", "code", "Code"}) EXPECT_EQ(Cli({"find", "--type", type, c.other}).status, 0) << type;
  EXPECT_EQ(Cli({"find", "--type", "screen", c.other}).status, 1);
  const std::string screens = test::FixturePath("screens.sad.gz");
  const auto asTyped = Cli({"find", "--type", "screen", screens});
  EXPECT_EQ(asTyped.status, 0) << asTyped.err;
  EXPECT_EQ(std::count(asTyped.out.begin(), asTyped.out.end(), '\n'), 12) << asTyped.out;
  EXPECT_EQ(asTyped.out, Cli({"find", "--type", "SCREEN$", screens}).out);
  r = Cli({"find", "--type", "picture", c.other});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("no file has the type 'picture'; the types are ZX Basic, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(", Unknown, Basic, Data array, String array, Code, SCREEN$, Directory\n"), std::string::npos)
      << r.err;
  r = Cli({"find", "--name", "?gain", c.root});
  EXPECT_EQ(r.out, c.sharing + ": file 2 (again) Code, 1600 bytes\n");

  // By content: the shared file under both its names, found by the first 8 digits of its hash.
  const std::string hash = HashBytes(test::Pattern(1600, 11)).Hex();
  r = Cli({"find", "--json", "--hash", hash.substr(0, 8), c.root});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;
  EXPECT_NE(r.out.find("{\"image\":\"" + c.sharing +
                       "\",\"slot\":1,\"number\":2,\"name\":\"again\",\"paddedName\":\"again     \",\"type\":\"Code\","
                       "\"length\":1600,"
                       "\"hash\":\"" +
                       hash + "\"}\n"),
            std::string::npos)
      << r.out;

  // Nothing found, an image that cannot be read, a hash that is not one.
  r = Cli({"find", "--name", "NOTHING", c.root});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  r = Cli({"find", c.root + "/missing.dsk", c.other});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.dsk"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
  EXPECT_EQ(Cli({"find", "--hash", "xyz", c.root}).status, 2);
}

// The same disk in four containers is one disk; a file on two different disks is one file, but
// the files of a disk's second copy are not counted again.
TEST(CollectionCli, DupesListsDisksThenFilesThatOccurMoreThanOnce) {
  Collection c;
  const auto sad = test::ReadFile(c.sameDisk[2]);
  const std::string disk = HashBytes(std::span(sad).subspan(kSadHeaderSize)).Hex();
  const std::string file = HashBytes(test::Pattern(1600, 11)).Hex();
  auto r = Cli({"dupes", c.root});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "disk " + disk + ", 4 copies:\n  " + c.root + "/a/one.dsk\n  " + c.root + "/b/deeper/ONE.SAD\n  " +
                       c.root + "/b/one.mgt\n  " + c.root + "/one.sad.gz\nfile " + file +
                       ", 2 copies of 1600 bytes:\n  " + c.root + "/a/one.dsk: file 2 (F1)\n  " + c.sharing +
                       ": file 2 (again)\n");
  r = Cli({"dupes", "--json", "-j3", c.root});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"disks\":[{\"hash\":\"" + disk + "\",\"images\":[\"" + c.root + "/a/one.dsk\",", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("],\"files\":[{\"hash\":\"" + file + "\",\"length\":1600,\"copies\":[{\"image\":\"" + c.root +
                       "/a/one.dsk\",\"slot\":1,"),
            std::string::npos)
      << r.out;
  // Nothing twice.
  r = Cli({"dupes", c.other, c.sharing});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Cli({"dupes", "--json", c.other}).out, "{\"disks\":[],\"files\":[]}\n");
}

// Each image beside itself as another kind: the same disk, under the name with the new ending;
// an image that cannot be read, or whose new name is taken, is reported and the rest go on.
TEST(CollectionCli, ConvertToWritesEachImageBesideItself) {
  Collection c;
  const std::string taken = c.root + "/b/sharing.sad.gz";
  test::WriteFile(taken, std::vector<std::uint8_t>(5, 1));
  auto r =
      Cli({"convert", "--to", "sad.gz", "-j4", c.sameDisk[0], c.root + "/gone.dsk", c.sharing, c.other, c.sameDisk[3]});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gone.dsk"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sharing.sad.gz exists already"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("one.sad.gz has that name ending already"), std::string::npos) << r.err;
  EXPECT_EQ(test::ReadFile(taken), std::vector<std::uint8_t>(5, 1));
  // The new files hold the same disks: dupes pairs each with its original.
  r = Cli({"dupes", c.sameDisk[0], c.root + "/a/one.sad.gz", c.other, c.root + "/other.sad.gz"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(", 2 copies:\n  " + c.sameDisk[0] + "\n  " + c.root + "/a/one.sad.gz\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(", 2 copies:\n  " + c.other + "\n  " + c.root + "/other.sad.gz\n"), std::string::npos) << r.out;
  const auto packed = test::ReadFile(c.root + "/a/one.sad.gz");
  ASSERT_GE(packed.size(), 2u);
  EXPECT_TRUE(packed[0] == 0x1F && packed[1] == 0x8B);
  // --force replaces; a kind the tool does not write is bad usage.
  EXPECT_EQ(Cli({"convert", "--to", ".sad.gz", "--force", c.sharing}).status, 0);
  EXPECT_NE(test::ReadFile(taken).size(), 5u);
  EXPECT_EQ(Cli({"convert", "--to", "img", c.sharing}).status, 2);
  EXPECT_EQ(Cli({"convert", "-j2", c.sharing, c.root + "/x.dsk"}).status, 2);
}

#endif

}  // namespace
}  // namespace pk
