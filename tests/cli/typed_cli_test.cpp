// put with a file's type and addresses, set, boot and check's boot line, as a user runs them.
#include <gtest/gtest.h>

#include "support/outcomes.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "view/png.h"

namespace pk {
namespace {

using test::RunProcess;
using test::TempDir;
using test::WriteFile;

// Runs the built tool as its own process and returns its exit status and both output texts.
test::ProcessResult Cli(const std::vector<std::string>& args) {
  return RunProcess(PLATTERKIN_CLI, args, {});
}

// Only what the boot check looks for: "BOOT" at bytes 247 to 250, with bit 7 set on the last
// letter, so the T (0x54) is stored as 0xD4. The rest is filler, and the file is never run.
std::vector<std::uint8_t> FakeDos() {
  std::vector<std::uint8_t> dos(10'000, 0xC9);
  dos[247] = 'B';
  dos[248] = 'O';
  dos[249] = 'O';
  dos[250] = 'T' | 0x80;
  return dos;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Follows one disk from empty to bootable. Each step builds on the disk the step before left
// behind: the DOS goes in first because it must be in slot 1, and the game follows.
TEST(CliTyped, BootableDiskThatRunsItsBinary) {
  TempDir dir;
  const std::string disk = dir.file("game.mgt");
  WriteFile(dir.file("samdos2"), FakeDos());
  WriteFile(dir.file("game.bin"), std::vector<std::uint8_t>(3'000, 0x00));
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  auto r = Cli({"boot", disk, dir.file("samdos2")});
  ASSERT_EQ(r.status, 0) << r.err;
  // A disk can be bootable and still start nothing, so boot succeeds here and says what is absent.
  EXPECT_EQ(r.out, disk + ": bootable: DOS in slot 1; runs nothing by itself: no file's name starts with AUTO\n");
  // --auto puts AUTO in front of the given name, so GAME is stored as AUTOGAME. 0x8000 is the
  // 32768 that check and ls report.
  r = Cli({"put", "--exec", "0x8000", "--auto", "--name", "GAME", disk, dir.file("game.bin")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Cli({"check", disk});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, disk + ": no damage found\n" + disk + ": bootable: DOS in slot 1; runs AUTOGAME (CODE at 32768)\n");
  r = Cli({"ls", "--json", disk});
  EXPECT_TRUE(Has(r.out, "\"name\":\"AUTOGAME\",\"paddedName\":\"AUTOGAME  \"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"bootable\":true,\"boot\":\"bootable: DOS in slot 1; runs AUTOGAME (CODE at 32768)\""))
      << r.out;
  // Only --exec was given, yet the load address must be 32768 as well.
  EXPECT_TRUE(Has(r.out, "\"load\":32768,\"exec\":32768,\"auto\":true}")) << r.out;

  // Properties: the execution address off, protected, a new load address.
  r = Cli({"set", "--exec", "none", "--protect", "--load", "&C000", disk, "AUTOGAME"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Kept aside because the next call overwrites r. The warning comes with status 0: the change is
  // made all the same.
  const std::string warning = r.err;
  r = Cli({"ls", "--json", disk});
  EXPECT_TRUE(Has(r.out, "\"protected\":true,\"hidden\":false,\"load\":49152,\"exec\":null,\"auto\":true}")) << r.out;
  EXPECT_EQ(warning,
            "platterkin-cli: warning: \"AUTOGAME\" has no execution address: after booting the DOS only loads it.\n");
  r = Cli({"check", disk});
  EXPECT_TRUE(Has(r.out, "loads AUTOGAME (CODE at 49152) but runs nothing: it has no execution address")) << r.out;
}

// Takes BASIC through each way in: typed text, a saved file with its variables, a file that needs
// its offsets given, and the bare program.
TEST(CliTyped, BasicLoaderTypedOnThePc) {
  TempDir dir;
  const std::string disk = dir.file("d.mgt");
  // The lines end in CR LF, as a PC editor may save them. view must give them back with plain
  // newlines and the line numbers right-aligned in five columns.
  const std::string text = "10 LOAD \"title\" SCREEN$\r\n20 LOAD \"game\" CODE 32768\r\n30 CALL 32768\r\n";
  WriteFile(dir.file("loader.txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
  WriteFile(dir.file("samdos2"), FakeDos());
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  ASSERT_EQ(Cli({"boot", disk, dir.file("samdos2")}).status, 0);
  auto r = Cli({"put", "--basic", "--autorun", "10", "--auto", disk, dir.file("loader.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Cli({"check", disk});
  EXPECT_EQ(r.out,
            disk + ": no damage found\n" + disk + ": bootable: DOS in slot 1; runs AUTOloader (BASIC from line 10)\n");
  // AUTO and "loader" together fill the ten characters of a file name exactly.
  r = Cli({"view", disk, "AUTOloader"});
  EXPECT_EQ(r.out, "   10 LOAD \"title\" SCREEN$\n   20 LOAD \"game\" CODE 32768\n   30 CALL 32768\n");
  r = Cli({"ls", "--json", disk});
  EXPECT_TRUE(Has(r.out, "\"autorun\":10,\"auto\":true}")) << r.out;

  const std::string bad = "10 PRINT \"x\n";
  WriteFile(dir.file("bad.txt"), std::vector<std::uint8_t>(bad.begin(), bad.end()));
  r = Cli({"put", "--basic", disk, dir.file("bad.txt")});
  // The command line is in order and the text is not, so the status is 1 rather than 2, and the
  // message names both the file and the BASIC line.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("bad.txt") + ": Line 10: a string has no closing quote\n");

  // A program saved with variables of its own goes in as it stands: the same bytes come back.
  ASSERT_EQ(
      Cli({"get", std::string(PLATTERKIN_FIXTURES) + "/basic-program.mgt.gz", "basic", dir.file("basic.bin")}).status,
      0);
  r = Cli({"put", "--basic", disk, dir.file("basic.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Cli({"get", disk, "basic.bin", dir.file("back.bin")}).status, 0);
  EXPECT_EQ(test::ReadFile(dir.file("back.bin")), test::ReadFile(dir.file("basic.bin")));
  // With bytes between the program and its variables, the offsets come from --offsets.
  auto spaced = test::ReadFile(dir.file("basic.bin"));
  // The program itself takes the first 21 bytes, so the 1,024 extra bytes go in right behind it
  // and push everything after them along. Each offset given below is the earlier one plus 1,024:
  // 21, 121 and 625 become 1045, 1145 and 1649.
  spaced.insert(spaced.begin() + 21, 1'024, 0x55);
  WriteFile(dir.file("spaced.bin"), spaced);
  r = Cli({"put", "--basic", disk, dir.file("spaced.bin")});
  // The tool must ask for the offsets rather than guess where the variables begin and store a
  // program that is wrong.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "give the three offsets")) << r.err;
  r = Cli({"put", "--basic", "--offsets", "1045,1145,1649", disk, dir.file("spaced.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  r = Cli({"ls", "--json", disk});
  EXPECT_TRUE(Has(r.out, "spaced.bin")) << r.out;
  // Without --basic the offsets have no meaning, which makes this bad usage and not a fault of the
  // file.
  EXPECT_EQ(Cli({"put", "--offsets", "1,2,3", disk, dir.file("spaced.bin")}).status, 2);
  // The program alone goes in as it stands.
  auto program = test::ReadFile(dir.file("basic.bin"));
  // Cuts the file off where the program ends, so no variables are left at all.
  program.resize(21);
  WriteFile(dir.file("prog.bin"), program);
  r = Cli({"put", "--type", "basic", disk, dir.file("prog.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  r = Cli({"view", disk, "prog.bin"});
  EXPECT_EQ(r.out, "   10 PRINT \"Hello world!\"\n");
}

TEST(CliTyped, PicturesBecomeScreensThatShowTheSame) {
  TempDir dir;
  const std::string disk = dir.file("d.mgt");
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  const std::string screens = std::string(PLATTERKIN_FIXTURES) + "/screens.mgt.gz";
  for (const char* mode : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(mode);
    const std::string name = std::string("m") + mode;
    // What the viewer shows of a real screen, put back as a screen, shows the same.
    ASSERT_EQ(Cli({"view", screens, std::string("m") + mode + "_sm1", "--png", dir.file(name + ".png")}).status, 0);
    auto r = Cli({"put", "--screen", "--mode", mode, "--name", name, disk, dir.file(name + ".png")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Cli({"view", disk, name, "--png", dir.file(name + "-back.png")}).status, 0);
    // The pictures are compared and not the screen bytes, since different bytes can show the same
    // colours.
    EXPECT_EQ(test::ReadFile(dir.file(name + "-back.png")), test::ReadFile(dir.file(name + ".png")));
    r = Cli({"ls", "--json", disk});
    EXPECT_TRUE(Has(r.out, std::string("\"mode\":") + mode)) << r.out;
  }
  WriteFile(dir.file("not.png"), std::vector<std::uint8_t>(10, 0));
  auto r = Cli({"put", "--screen", disk, dir.file("not.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "platterkin-cli: " + dir.file("not.png") + ": This is not a PNG picture.\n");
  // An unknown dither, a background that is no hexadecimal colour, and --fit without --screen. The
  // loop above has already written m4.png, so only the options can be at fault.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"put", "--screen", "--dither", "blue", disk, dir.file("m4.png")},
           {"put", "--screen", "--background", "red", disk, dir.file("m4.png")},
           {"put", "--fit", disk, dir.file("m4.png")},
       }) {
    r = Cli(bad);
    EXPECT_EQ(r.status, 2) << bad[2] << ": " << r.err;
  }
}

TEST(CliTyped, AnyPictureFitsWithDitherAndBackground) {
  TempDir dir;
  const std::string disk = dir.file("d.mgt");
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  // A 300 x 100 picture in two SAM colours (bright red and blue, 219 a gun), by our own PNG writer.
  Picture wide;
  wide.width = 300;
  wide.height = 100;
  for (int i = 0; i < 300 * 100; ++i) {
    // i % 300 is the column: the left 150 are red and the right 150 blue.
    const bool left = i % 300 < 150;
    wide.rgb.insert(wide.rgb.end(), {std::uint8_t(left ? 219 : 0), 0, std::uint8_t(left ? 0 : 219)});
  }
  WriteFile(dir.file("wide.png"), EncodePng(wide));
  auto r = Cli({"put", "--screen", disk, dir.file("wide.png")});
  // Without --fit a picture of the wrong size is refused, and the message gives its size.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("300x100"), std::string::npos) << r.err;
  // The background is written as RRGGBB: db is 219, the same level as the other two colours, so
  // the green can be checked exactly.
  r = Cli({"put", "--screen", "--fit", "--dither", "fs", "--background", "00db00", "--name", "wide", disk,
           dir.file("wide.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Cli({"view", disk, "wide", "--png", dir.file("back.png")}).status, 0);
  const Picture back = OverBackground(test::MustDo(DecodePng(test::ReadFile(dir.file("back.png")))), {});
  // 300 x 100 fills the width: 256 x 85 in the middle, green above and below (doubled by view).
  EXPECT_EQ(back.At(10, 10), (Rgb{0, 219, 0}));
  EXPECT_EQ(back.At(10, 370), (Rgb{0, 219, 0}));
  // In the doubled picture of 512 x 384 the band covers roughly rows 106 to 277, so row 192 is
  // inside it while rows 10 and 370 are not. Columns 10 and 500 lie on either side of the colour
  // change near 256.
  EXPECT_EQ(back.At(10, 192), (Rgb{219, 0, 0}));
  EXPECT_EQ(back.At(500, 192), (Rgb{0, 0, 219}));

  // A photograph's PNG is often larger than a disk: it is read whole, for only the screen is stored.
  Picture noise;
  noise.width = noise.height = 640;
  // A fixed seed gives the same noise on every run, and unsigned overflow wraps by definition.
  // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a few steps.
  std::uint32_t seed = 1;
  for (int i = 0; i < 640 * 640 * 3; ++i) {
    seed = seed * 1'103'515'245u + 12'345u;
    noise.rgb.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  const std::vector<std::uint8_t> big = EncodePng(noise);
  // Guards the test itself: noise hardly compresses, so its 1,228,800 colour bytes must still make
  // a PNG larger than the 780 K an empty disk can hold. A smaller file would prove nothing about
  // the size limit.
  ASSERT_GT(big.size(), 900'000u);
  WriteFile(dir.file("big.png"), big);
  r = Cli({"put", "--screen", "--fit", "--name", "big", disk, dir.file("big.png")});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CliTyped, RefusalsAndBadUsage) {
  TempDir dir;
  const std::string disk = dir.file("d.mgt");
  WriteFile(dir.file("data"), std::vector<std::uint8_t>(100, 1));
  ASSERT_EQ(Cli({"new", disk}).status, 0);
  // This takes slot 1, which the last case relies on: a DOS can no longer become the first file.
  ASSERT_EQ(Cli({"put", disk, dir.file("data")}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 1 means that the request was understood but the file or value does not fit; status 2
  // means bad usage and comes with a pointer to the help. The SCREEN$ minimum adds up as 24,576
  // screen bytes, 40 for the palette and 1 for the 0xFF, 24,617 together.
  const Case cases[] = {
      {{"boot", disk, dir.file("data")},
       1,
       "platterkin-cli: This is not a DOS the SAM can boot: it has no \"BOOT\" at bytes 247-250, so the ROM would stop "
       "with \"No DOS\". Choose the DOS file itself (such as samdos2 or MasterDOS).\n"},
      {{"put", "--load", "100", disk, dir.file("data")},
       1,
       "platterkin-cli: " + dir.file("data") +
           ": A CODE file cannot load at 100: addresses below 16384 are ROM; load at 16384 or above.\n"},
      {{"put", "--auto", disk, dir.file("data")},
       1,
       "platterkin-cli: " + dir.file("data") +
           ": A CODE file that runs by itself after booting needs an execution address; without one it only loads.\n"},
      {{"put", "--basic", "--screen", disk, dir.file("data")},
       2,
       "platterkin-cli: --basic, --screen and --type each say what the file is: give one of them\n"
       "Try 'platterkin-cli put --help'.\n"},
      {{"put", "--exec", "x1", disk, dir.file("data")},
       2,
       "platterkin-cli: --exec needs a number (decimal, or hexadecimal after 0x or &), not 'x1'\n"
       "Try 'platterkin-cli put --help'.\n"},
      {{"set", "--autorun", "10", disk, "data"},
       2,
       "platterkin-cli: --autorun is for BASIC files\nTry 'platterkin-cli set --help'.\n"},
      {{"set", "--type", "SCREEN$", disk, "data"},
       1,
       "platterkin-cli: A mode 4 SCREEN$ holds at least 24617 bytes (the screen, 40 palette bytes and 0xFF); this has "
       "100.\n"},
      {{"boot", disk, dir.file("dos")}, 1, ""},
  };
  // The table holds only paths, so the file may be written after it, but it must exist before the
  // loop reaches the last case. Otherwise boot would fail for a reason other than the occupied
  // slot.
  WriteFile(dir.file("dos"), FakeDos());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto before = test::ReadFile(disk);
    const auto r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // An empty text stands for the last case, where only a part of the message is compared.
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_TRUE(Has(r.err, "The DOS must be the first file in the directory, and slot 1 holds \"data\".")) << r.err;
    }
    // A refused command must leave the image exactly as it was, whichever check stopped it.
    EXPECT_EQ(test::ReadFile(disk), before);
  }
}

}  // namespace
}  // namespace pk
