// platterkin-cli view, run as a process on the real fixture disks and on images built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "image/imagefile.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "view/png.h"

namespace pk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

test::ProcessResult Cli(const std::vector<std::string>& args) {
  return test::RunProcess(PLATTERKIN_CLI, args);
}

// Writes the fixture as a file of its own in the test's folder, since the program needs a path to
// open. "screens.mgt" becomes "screens.mgt.dsk". The path is good only as long as dir lives.
std::string Fixture(const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name + ".dsk");
  WriteFile(path, test::FixtureBytes(name));
  return path;
}

struct Png {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Pixels lie row after row, three bytes each: at(6, 1) in a picture 512 wide starts at (512 + 6)
  // * 3 = 1554. There is no range check, so tests assert the size first.
  std::array<std::uint8_t, 3> at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};
// The PNG the tool wrote, read back by the PNG library (which checks every chunk's CRC): its size
// and pixels, or nothing with the reason printed.
Png ReadPng(const std::vector<std::uint8_t>& file) {
  const Outcome<RgbaPicture> picture = DecodePng(file);
  if (!picture) {
    ADD_FAILURE() << "the PNG does not read: " << picture.Message();
    return {};
  }
  const Picture rgb = OverBackground(*picture, {});
  return {static_cast<std::uint32_t>(rgb.width), static_cast<std::uint32_t>(rgb.height), rgb.rgb};
}

TEST(CliView, ListsTheFixtureProgram) {
  TempDir dir;
  const std::string image = Fixture(dir, "basic-program.mgt");
  auto r = Cli({"view", image, "basic"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "   10 PRINT \"Hello world!\"\n");
  EXPECT_EQ(r.err, "");

  // --hex shows the bytes instead; Latin-1 characters come out as UTF-8.
  r = Cli({"view", "--hex", image, "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The first dump line is 74 bytes long before its line break, so a search from 80 finds the
  // second break and the comparison covers exactly two lines.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n', 80) + 1),
            "00000  00 0A 10 00 BB 22 48 65  6C 6C 6F 20 77 6F 72 6C  ....\xC2\xBB\"Hello worl\n"
            "00010  64 21 22 0D FF FF FF FF  FF FF FF FF FF FF FF FF  d!\"."
            "\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\n");
  // Sixteen bytes to a line, rounded up: 682 bytes give 43 lines, the last with ten bytes.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), (682 + 15) / 16);
}

TEST(CliView, WritesScreensAsPng) {
  TempDir dir;
  const std::string image = Fixture(dir, "screens.mgt");
  // Mode 4, stored plain and nibble-packed, gives one picture.
  auto r = Cli({"view", image, "m4_sm1", "--png", dir.file("plain.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The packed screen is chosen by its number in the directory, the plain one by its name; view
  // takes either.
  r = Cli({"view", image, "12", "--png", dir.file("packed.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Png plain = ReadPng(ReadFile(dir.file("plain.png")));
  // A mode 4 screen has 256 by 192 pixels, which doubled both ways gives 512 by 384.
  ASSERT_EQ(plain.width, 512u);
  ASSERT_EQ(plain.height, 384u);
  EXPECT_EQ(plain.rgb, ReadPng(ReadFile(dir.file("packed.png"))).rgb);
  // Bytes FF F0 00 FF EE 11 start the top row; each pixel is doubled both ways.
  using C = std::array<std::uint8_t, 3>;
  EXPECT_EQ(plain.at(0, 0), (C{255, 255, 255}));
  // In mode 4 each half byte is a pixel. Column 6 halves to pixel 3, the low half of F0, which is
  // colour 0. Row 1 is the second copy of screen row 0.
  EXPECT_EQ(plain.at(6, 1), (C{0, 0, 0}));
  EXPECT_EQ(plain.at(16, 0), (C{219, 219, 0}));
  // Column 21 halves to pixel 10, the high half of the byte 11, so colour 1.
  EXPECT_EQ(plain.at(21, 1), (C{0, 0, 146}));

  // Mode 3 is doubled in height only; "-" writes to standard output.
  r = Cli({"view", image, "m3_sm2", "--png", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The picture arrives as a string of raw bytes. ReadPng's CRC check would notice if a byte had
  // been changed on its way through standard output.
  const Png mode3 = ReadPng(std::vector<std::uint8_t>(r.out.begin(), r.out.end()));
  ASSERT_EQ(mode3.width, 512u);
  ASSERT_EQ(mode3.height, 384u);
  // Mode 3 is already 512 pixels wide, so columns are not halved here: 16 and 18 are the screen's
  // own pixels.
  EXPECT_EQ(mode3.at(16, 1), (C{219, 0, 0}));
  EXPECT_EQ(mode3.at(18, 1), (C{0, 0, 219}));

  // Without --png a screen shows its bytes.
  r = Cli({"view", image, "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("00000  ", 0), 0u);
  // 6,953 bytes are the 6,912 of a mode 1 screen plus 41, and make 435 lines.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), (6953 + 15) / 16);
}

TEST(CliView, RefusalsAndDamage) {
  TempDir dir;
  const std::string screens = Fixture(dir, "screens.mgt");
  const std::string program = Fixture(dir, "basic-program.mgt");

  // A program whose second line runs past the end, and a screen too short for its mode.
  Document doc;
  test::ZeroImage(doc);
  const std::vector<std::uint8_t> prog = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 2, 0, 0xBB, 0x0D, 0, 20, 9, 0, 0xBB};
  test::PokeEntry(doc, 0, 16, "PROG");
  test::PokeChain(doc, 0, test::DataSectors(0, 1), prog);
  // The entry's length leaves out the nine header bytes: 20 - 9 = 11.
  WriteLE16(entry::At(doc, 0) + entry::kLengthInPage, unsigned(prog.size() - 9));
  test::PokeEntry(doc, 1, 20, "SHORT");
  test::PokeChain(doc, 1, test::DataSectors(1, 1), std::vector<std::uint8_t>(30, 1));
  // Again without the header: 30 bytes stored, 21 counted, which is the figure the refusal must
  // quote.
  WriteLE16(entry::At(doc, 1) + entry::kLengthInPage, 21);
  doc.ImageFileName = dir.file("damaged.dsk");
  SaveDiskImage(doc);

  // Standard output is compared in full, so the PROG case also proves that the lines before the
  // damage are still listed although the status is 1.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;  // a part of standard error
  } cases[] = {
      {{"view", program, "basic", "--png", dir.file("x.png")}, 1, "", "basic is no screen (its type is Basic)"},
      {{"view", screens, "1", "--png", dir.file("x.png"), "--hex"}, 2, "", "exclude each other"},
      {{"view", screens}, 2, "", "needs IMAGE and FILE"},
      {{"view", dir.file("damaged.dsk"), "PROG"},
       1,
       "   10 PRINT \n",
       "PROG: Not a valid SAM BASIC program: line 20 runs past the end of the file"},
      {{"view", dir.file("damaged.dsk"), "SHORT", "--png", dir.file("x.png")},
       1,
       "",
       "SHORT: Not a valid screen: the file holds 21 bytes, a mode 1 screen 6,912"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto r = Cli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // One check after the loop serves all the cases that name x.png: a refused view must not leave
  // even an empty picture behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

}  // namespace
}  // namespace pk
