// Many images at once: the worker pool of ls and check, content hashes, find and dupes, on
// collections built here.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/document.h"
#include "samfs/files.h"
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
      const std::size_t next = one.out.find("/d" + std::to_string(i) + ".", at);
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

// On one stream, an image's message comes out where the image is, between its neighbours.
TEST(CollectionCli, MessagesStayBesideTheirImage) {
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

}  // namespace
}  // namespace pk
