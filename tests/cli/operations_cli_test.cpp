// The requests both front ends share, as the command line makes them: put, set, boot and copy
// reach the same operations of the core, with the same rules and the same words.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::RunProcess;
using test::TempDir;
using test::WriteFile;

test::ProcessResult Cli(const std::vector<std::string>& args) {
  return RunProcess(PLATTERKIN_CLI, args, {});
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The ten name bytes of slot 0 of a raw MGT image.
std::string FirstName(const std::string& mgt) {
  const std::vector<std::uint8_t> image = test::ReadFile(mgt);
  return {image.begin() + 1, image.begin() + 11};
}

TEST(CliOperations, PutBasicReadsTheWholeListing) {
  TempDir dir;
  const std::string disk = dir.file("a.mgt");
  std::string listing;
  for (int line = 1; line <= 1'500; ++line) {
    listing += std::to_string(line) + " PRINT";
    for (int i = 0; i < 100; ++i) listing += ":PRINT";
    listing += "\n";
  }
  ASSERT_GT(listing.size(), 900'000u);
  WriteFile(dir.file("long.bas"), Bytes(listing));
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  auto r = Cli({"put", "--basic", disk, dir.file("long.bas")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Cli({"view", disk, "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\n 1500 PRINT :")) << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);

  // Too big for the disk once tokenized: refused, not stored in part.
  std::string big;
  for (int line = 1; line <= 5'332; ++line) big += std::to_string(line) + " REM " + std::string(160, 'x') + "\n";
  WriteFile(dir.file("big.bas"), Bytes(big));
  const std::string other = dir.file("b.mgt");
  ASSERT_EQ(Cli({"new", other}).status, 0);
  r = Cli({"put", "--basic", other, dir.file("big.bas")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Not enough free space on disk")) << r.err;
}

TEST(CliOperations, EveryCommandThatNamesAFileKeepsToTheRenameRule) {
  TempDir dir;
  const std::string disk = dir.file("a.mgt");
  WriteFile(dir.file("f.bin"), std::vector<std::uint8_t>(100, 1));
  WriteFile(dir.file("a-long-listing.bas"), Bytes("10 PRINT 1\n"));
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  ASSERT_EQ(Cli({"put", disk, dir.file("f.bin")}).status, 0);

  for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "--name", "a\x1b[2J", disk, "f.bin"},
                                               {"put", "--name", "a\x1b[2J", disk, dir.file("f.bin")},
                                               {"put", "--protect", "--name", "a\x1b[2J", disk, dir.file("f.bin")},
                                               {"boot", "--name", "a\x1b[2J", disk, dir.file("f.bin")}}) {
    const auto r = Cli(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_TRUE(Has(r.err, "The SAM cannot show the character U+001B in a file name.")) << args[0] << ": " << r.err;
  }
  auto r = Cli({"set", "--name", "a\tb", disk, "f.bin"});
  EXPECT_TRUE(Has(r.err, "U+0009")) << r.err;
  r = Cli({"set", "--name", "caf\xC3\xA9", disk, "f.bin"});
  EXPECT_TRUE(Has(r.err, "The SAM cannot show \"\xC3\xA9\" (U+00E9) in a file name.")) << r.err;
  // The pound sign is the SAM's own, as ren stores it.
  r = Cli({"set", "--name",
           "\xC2\xA3"
           "5",
           disk, "f.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstName(disk),
            "\x60"
            "5        ");

  // A name made from the PC name is noted for a typed put as for a plain one.
  r = Cli({"put", "--basic", disk, dir.file("a-long-listing.bas")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "shortened to \"a-long-lis\" (a SAM file name holds 10 characters)")) << r.err;
}

TEST(CliOperations, PutWithFlagsRestoresASamFile) {
  TempDir dir;
  const std::string disk = dir.file("a.mgt");
  WriteFile(dir.file("game.bin"), std::vector<std::uint8_t>(775, 7));
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  ASSERT_EQ(Cli({"put", "--load", "40000", "--name", "GAME", disk, dir.file("game.bin")}).status, 0);
  auto r = Cli({"get", "--with-header", disk, "GAME", dir.file("GAME.samfile")});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string other = dir.file("b.mgt");
  ASSERT_EQ(Cli({"new", other}).status, 0);
  r = Cli({"put", "--protect", other, dir.file("GAME.samfile")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "restored from a .samfile as \"GAME\"")) << r.err;
  r = Cli({"ls", "--json", other});
  EXPECT_TRUE(Has(r.out, "\"typeByte\":83,")) << r.out;  // CODE, protected
  EXPECT_TRUE(Has(r.out, "\"length\":775,")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"protected\":true,\"hidden\":false,\"load\":40000")) << r.out;

  // A forged one is refused with the reason; a cut one too.
  std::vector<std::uint8_t> forged = test::ReadFile(dir.file("GAME.samfile"));
  forged[9] = 0xC0;
  WriteFile(dir.file("forged.samfile"), forged);
  r = Cli({"put", other, dir.file("forged.samfile")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "The .samfile's type byte (0xC0) names no kind of file.")) << r.err;
  std::vector<std::uint8_t> cut = test::ReadFile(dir.file("GAME.samfile"));
  cut.resize(cut.size() - 100);
  WriteFile(dir.file("cut.samfile"), cut);
  r = Cli({"put", other, dir.file("cut.samfile")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "The .samfile is cut short")) << r.err;
}

}  // namespace
}  // namespace pk
