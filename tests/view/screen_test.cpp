// SCREEN$ files as pictures: the real MasterBASIC screens in all three storage forms, hand-made
// screens with known bytes, and content that is no screen.
#include "view/screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/screenmodes.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "view/compression.h"
#include "view/view.h"

namespace pk {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};       // palette 127
constexpr Rgb kBrightBlue{0, 0, 219};      // 17
constexpr Rgb kBrightRed{219, 0, 0};       // 34
constexpr Rgb kBrightCyan{0, 219, 219};    // 85
constexpr Rgb kBrightYellow{219, 219, 0};  // 102
constexpr Rgb kBlue{0, 0, 146};            // 16

TEST(SamColour, GunsFromTheirThreeBits) {
  struct Case {
    int number;
    Rgb rgb;
  } cases[] = {
      {0, kBlack},          {127, kWhite},   {120, {182, 182, 182}},  // the ROM's white: half-bright plus high bits
      {102, kBrightYellow}, {16, kBlue},     {32, {146, 0, 0}},      {64, {0, 146, 0}},   {8, {36, 36, 36}},
      {1, {0, 0, 73}},      {2, {73, 0, 0}}, {4, {0, 73, 0}},        {127 + 128, kWhite},  // bit 7 is no colour bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(SamColour(c.number), c.rgb);
  }
}

// The 12 screens of the fixture disk: modes 1-4 (slots 0-3), then the same four saved with byte
// runs (4-7) and with nibble runs (8-11).
class FixtureScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_doc = new Document;
    test::LoadFixtureImage(*s_doc, "screens.mgt");
  }
  static void TearDownTestSuite() {
    delete s_doc;
    s_doc = nullptr;
  }
  static ScreenResult Screen(int slot) {
    const FileView view = ViewSamFile(*s_doc, slot);
    EXPECT_EQ(view.kind, ViewKind::Picture);
    return view.screen;
  }
  static Document* s_doc;
};
Document* FixtureScreens::s_doc = nullptr;

TEST_F(FixtureScreens, EveryFormOfAModeGivesTheSamePicture) {
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    const ScreenResult plain = Screen(mode - 1);
    ASSERT_TRUE(plain.Valid()) << plain.problem;
    EXPECT_EQ(plain.mode, mode);
    EXPECT_EQ(plain.picture.width, mode == 3 ? 512 : 256);
    EXPECT_EQ(plain.picture.height, 192);
    EXPECT_EQ(CompressionOf(entry::At(*s_doc, mode - 1)), Compression::None);
    EXPECT_EQ(CompressionOf(entry::At(*s_doc, mode + 3)), Compression::ByteRuns);
    EXPECT_EQ(CompressionOf(entry::At(*s_doc, mode + 7)), Compression::ScreenNibbles);
    // The stored files really differ: the packed ones are shorter chains.
    EXPECT_LT(entry::SectorCount(entry::At(*s_doc, mode + 3)), entry::SectorCount(entry::At(*s_doc, mode - 1)));
    for (int form : {mode + 3, mode + 7}) {
      const ScreenResult packed = Screen(form);
      ASSERT_TRUE(packed.Valid()) << packed.problem;
      EXPECT_EQ(packed.mode, mode);
      EXPECT_TRUE(packed.picture == plain.picture) << "slot " << form;
    }
  }
  // The same text was drawn in modes 1 and 2: the interleaved and the linear layout agree.
  EXPECT_TRUE(Screen(0).picture == Screen(1).picture);
}

TEST_F(FixtureScreens, ChosenPixelsHaveThePaletteTablesColours) {
  // Each file's palette table is the ROM's: CLUT 8-15 = 0, 17, 34, 51, 68, 85, 102, 127.
  struct Case {
    int slot, x, y;
    Rgb rgb;
  } cases[] = {
      // Mode 1, cell 0: attribute 0x78 (INK 0, PAPER 7, BRIGHT) -> ink CLUT 8, paper CLUT 15;
      // bitmap 0x1C.
      {0, 0, 0, kWhite},
      {0, 3, 0, kBlack},
      // Cell 1: attribute 0x71 -> ink CLUT 9, paper CLUT 14; bitmap 0x3C.
      {0, 8, 0, kBrightYellow},
      {0, 10, 0, kBrightBlue},
      // Cell 2: attribute 0x6A -> ink CLUT 10, paper CLUT 13.
      {0, 16, 0, kBrightCyan},
      // Mode 3: byte 0 = 11111100 (CLUT 3 = 127, then 0); byte 4 = 01011010: pixel value 1 shows
      // CLUT 2 (34) and value 2 shows CLUT 1 (17).
      {2, 0, 0, kWhite},
      {2, 3, 0, kBlack},
      {2, 16, 0, kBrightRed},
      {2, 18, 0, kBrightBlue},
      // Mode 4: bytes FF F0 00 FF EE 11: nibbles are CLUT indices, the high one on the left.
      {3, 0, 0, kWhite},
      {3, 3, 0, kBlack},
      {3, 8, 0, kBrightYellow},  // CLUT 14
      {3, 10, 0, kBlue},         // CLUT 1 = 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " pixel " << c.x << "," << c.y);
    EXPECT_EQ(Screen(c.slot).picture.At(c.x, c.y), c.rgb);
  }
}

// A hand-made mode 4 screen: every row holds the nibbles 0 1 2 .. 15 twice (so pixel x shows
// CLUT x mod 16), the palette table sets CLUT i to colour 100 + i (flash twins 1), and the line
// table changes CLUT 1 from the row after scan 99 and CLUT 2 and 3 from the row after scan 149.
std::vector<std::uint8_t> HandMadeMode4(bool withLineTable = true) {
  std::vector<std::uint8_t> content(ScreenMode(4).displayBytes);
  for (std::size_t i = 0; i < content.size(); ++i) {
    const int x = static_cast<int>(i % 128) * 2;
    content[i] = static_cast<std::uint8_t>(((x % 16) << 4) | ((x + 1) % 16));
  }
  for (int i = 0; i < 40; ++i) content.push_back(static_cast<std::uint8_t>(i < 16 ? 100 + i : 1));
  if (withLineTable) {
    const std::uint8_t table[] = {99,   1,    17,  5,  // CLUT 1 = 17 from row 100
                                  149,  2,    34,  5,
                                  149,  0x13, 127, 5,   // CLUT 2 = 34, CLUT 3 = 127 (index bits 4-7 unused)
                                  0xFF,                 // end of the table
                                  10,   4,    0,   0};  // after the end: ignored
    content.insert(content.end(), std::begin(table), std::end(table));
  } else {
    content.push_back(0xFF);
  }
  return content;
}

TEST(RenderScreen, Mode4NibblesAndLinePaletteChanges) {
  const ScreenResult r = RenderScreen(HandMadeMode4(), {kTypeScreen, 3, Compression::None});
  ASSERT_TRUE(r.Valid()) << r.problem;
  ASSERT_EQ(r.picture.width, 256);
  ASSERT_EQ(r.picture.height, 192);
  for (int x : {0, 1, 2, 3, 7, 15, 16, 17, 255}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(r.picture.At(x, 0), SamColour(100 + x % 16));
    EXPECT_EQ(r.picture.At(x, 191), x % 16 == 1   ? SamColour(17)
                                    : x % 16 == 2 ? SamColour(34)
                                    : x % 16 == 3 ? SamColour(127)
                                                  : SamColour(100 + x % 16));
  }
  // A change for scan line S holds from row S + 1; the other entries of the CLUT stay.
  EXPECT_EQ(r.picture.At(1, 99), SamColour(101));
  EXPECT_EQ(r.picture.At(1, 100), SamColour(17));
  EXPECT_EQ(r.picture.At(2, 149), SamColour(102));
  EXPECT_EQ(r.picture.At(2, 150), SamColour(34));
  EXPECT_EQ(r.picture.At(4, 191), SamColour(104));  // the entry after the 0xFF changed nothing
  // Without a line table only the palette table counts.
  const ScreenResult still = RenderScreen(HandMadeMode4(false), {kTypeScreen, 3, Compression::None});
  EXPECT_EQ(still.picture.At(1, 191), SamColour(101));
}

TEST(RenderScreen, DisplayBytesAloneTakeTheRomPalette) {
  // Mode 4: CLUT i gets the ROM's colour i.
  std::vector<std::uint8_t> mode4 = HandMadeMode4(false);
  mode4.resize(ScreenMode(4).displayBytes);
  ScreenResult r = RenderScreen(mode4, {kTypeScreen, 3, Compression::None});
  ASSERT_TRUE(r.Valid()) << r.problem;
  EXPECT_EQ(r.picture.At(1, 0), SamColour(16));
  EXPECT_EQ(r.picture.At(7, 0), SamColour(120));
  EXPECT_EQ(r.picture.At(15, 0), SamColour(127));
  // Mode 3: the ROM's four mode-3 colours 0, 17, 34, 127 (pixel values 1 and 2 crossed).
  std::vector<std::uint8_t> mode3(ScreenMode(3).displayBytes, 0x1B);  // pixels 0, 1, 2, 3
  r = RenderScreen(mode3, {kTypeScreen, 2, Compression::None});
  ASSERT_TRUE(r.Valid()) << r.problem;
  EXPECT_EQ(r.picture.width, 512);
  EXPECT_EQ(r.picture.At(0, 5), SamColour(0));
  EXPECT_EQ(r.picture.At(1, 5), SamColour(34));
  EXPECT_EQ(r.picture.At(2, 5), SamColour(17));
  EXPECT_EQ(r.picture.At(3, 5), SamColour(127));
}

TEST(RenderScreen, ZxSpectrumScreen) {
  std::vector<std::uint8_t> zx(6912, 0);
  // Row 9 is pixel row 1 of character row 1: offset 0x0120 in the interleaved bitmap.
  zx[0x0120] = 0x81;
  zx[0x1800 + 32] = 0x02 | (5 << 3);                // cell (0, 1): INK red, PAPER cyan
  zx[0x1800 + 33] = 0x80 | 0x40 | 0x06 | (1 << 3);  // cell (1, 1): FLASH, BRIGHT, INK yellow, PAPER blue
  zx[0x0121] = 0xF0;
  const ScreenResult r = RenderScreen(zx, {kTypeZxScreen, 0, Compression::None});
  ASSERT_TRUE(r.Valid()) << r.problem;
  EXPECT_EQ(r.picture.width, 256);
  EXPECT_EQ(r.picture.At(0, 9), (Rgb{0xD7, 0, 0}));
  EXPECT_EQ(r.picture.At(1, 9), (Rgb{0, 0xD7, 0xD7}));
  EXPECT_EQ(r.picture.At(7, 9), (Rgb{0xD7, 0, 0}));
  EXPECT_EQ(r.picture.At(0, 8), (Rgb{0, 0xD7, 0xD7}));  // row 8 has no pixels set
  // FLASH shows its first phase: ink as ink.
  EXPECT_EQ(r.picture.At(8, 9), (Rgb{0xFF, 0xFF, 0}));
  EXPECT_EQ(r.picture.At(12, 9), (Rgb{0, 0, 0xFF}));
  EXPECT_EQ(r.picture.At(0, 0), kBlack);  // black is black, bright or not
}

TEST(RenderScreen, ContentThatIsNoScreenIsReported) {
  const std::vector<std::uint8_t> mode4 = HandMadeMode4();
  const std::vector<std::uint8_t> shortMode1(6911, 0);
  const std::vector<std::uint8_t> truncatedRuns = {5, 1, 0x10, 0, 0x29, 0x1B, 0x1C, 0x1C};
  const std::vector<std::uint8_t> fewNibbles = {0xB1, 0x0C, 0x03};
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>& content;
    ScreenFormat format;
    const char* says;
  } cases[] = {
      {"short mode 1", shortMode1, {kTypeScreen, 0, Compression::None}, "6,911 bytes, a mode 1 screen 6,912"},
      {"mode 5", mode4, {kTypeScreen, 4, Compression::None}, "screen mode 5"},
      {"mode byte 255", mode4, {kTypeScreen, 255, Compression::None}, "screen mode 256"},
      {"unknown packing", mode4, {kTypeScreen, 3, Compression::Unknown}, "not known"},
      {"byte runs cut short", truncatedRuns, {kTypeScreen, 0, Compression::ByteRuns}, "save mode 2"},
      {"byte runs over plain data", mode4, {kTypeScreen, 3, Compression::ByteRuns}, "save mode 2"},
      {"nibbles run out", fewNibbles, {kTypeScreen, 0, Compression::ScreenNibbles}, "save mode 3"},
      {"short ZX screen", shortMode1, {kTypeZxScreen, 0, Compression::None}, "ZX Spectrum screen 6,912"},
      {"not a screen type", mode4, {19, 3, Compression::None}, "not a SCREEN$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenResult r = RenderScreen(c.content, c.format);
    EXPECT_FALSE(r.Valid());
    EXPECT_EQ(r.problem.rfind("Not a valid screen: ", 0), 0u) << r.problem;
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << r.problem;
    EXPECT_EQ(r.picture.width, 0);
  }
}

TEST(ScaleForDisplay, EveryModeFills512By384) {
  Picture small;
  small.width = 256;
  small.height = 192;
  small.rgb.assign(256 * 192 * 3, 0);
  small.rgb[(0 * 256 + 1) * 3] = 9;  // pixel (1, 0) red 9
  const Picture big = ScaleForDisplay(small);
  EXPECT_EQ(big.width, 512);
  EXPECT_EQ(big.height, 384);
  EXPECT_EQ(big.At(2, 0).r, 9);
  EXPECT_EQ(big.At(3, 1).r, 9);
  EXPECT_EQ(big.At(4, 0).r, 0);
  EXPECT_EQ(big.At(1, 0).r, 0);

  Picture mode3;
  mode3.width = 512;
  mode3.height = 192;
  mode3.rgb.assign(512 * 192 * 3, 0);
  mode3.rgb[(1 * 512 + 1) * 3] = 7;  // pixel (1, 1)
  const Picture tall = ScaleForDisplay(mode3);
  EXPECT_EQ(tall.width, 512);
  EXPECT_EQ(tall.height, 384);
  EXPECT_EQ(tall.At(1, 2).r, 7);
  EXPECT_EQ(tall.At(1, 3).r, 7);
  EXPECT_EQ(tall.At(2, 2).r, 0);
}

// --- MasterBASIC's compressions ---------------------------------------------------------------

TEST(ExpandByteRuns, RunsLiteralsEscapesAndBlocks) {
  const std::vector<std::uint8_t> packed = {
      // Block 1: escape 0xE5, 2 spare bytes (0x41 0x42), 10 packed bytes giving 263 bytes.
      7, 0xE5, 10, 0, 7, 1, 0x41, 0x42, 1, 2,  // literals
      0xE5, 7, 0,                              // 256 sevens
      0xE5, 0xE5,                              // the escape byte, then spare 0x41
      0xE5, 0xE5,                              // the escape byte, then spare 0x42
      0,                                       // a literal
      // Block 2: escape 0, no spares, 3 packed bytes giving 3 bytes.
      5, 0, 3, 0, 3, 0, 9, 8, 7,
      0,           // end of the blocks
      0xAA, 0xBB,  // what follows is not expanded
  };
  const auto out = ExpandByteRuns(packed);
  ASSERT_TRUE(out.has_value());
  std::vector<std::uint8_t> expected = {1, 2};
  expected.insert(expected.end(), 256, 7);
  expected.insert(expected.end(), {0xE5, 0x41, 0xE5, 0x42, 0, 9, 8, 7});
  EXPECT_EQ(*out, expected);
}

TEST(ExpandByteRuns, DamagedBlocksGiveNothing) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},                            // no closing zero
      {5, 1, 2, 0, 2, 0, 9, 9},      // no closing zero after the block
      {4, 1, 2, 0, 2, 0, 9, 9, 0},   // header shorter than its fields
      {5, 1, 5, 0, 2, 0, 9, 9, 0},   // packed length past the end
      {5, 1, 2, 0, 3, 0, 9, 9, 0},   // gives fewer bytes than it says
      {5, 1, 2, 0, 1, 0, 9, 9, 0},   // gives more bytes than it says
      {5, 1, 3, 0, 20, 0, 1, 5, 0},  // a run of 256 in a block of 20
      {5, 1, 2, 0, 2, 0, 1, 1, 0},   // escape pair without a spare byte
      {5, 1, 2, 0, 2, 0, 9, 1, 0},   // escape at the end of the packed data
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(ExpandByteRuns(cases[i]).has_value());
  }
}

TEST(ExpandScreenNibbles, NibblesFillTwoRowsAtATime) {
  // Escape nibble F; plain 1 2 3 4; F F 0: one F; runs of 5 for the rest of a 256-byte block;
  // then 0xFF padding and the rest of the file.
  std::vector<int> nibbles = {0xF, 1, 2, 3, 4, 0xF, 0xF, 0};
  for (int i = 0; i < 3; ++i) nibbles.insert(nibbles.end(), {0xF, 5, 0xF, 0xF});  // 3 x 139
  nibbles.insert(nibbles.end(), {0xF, 5, 0xC, 0xE});                              // 78 + 12 = 90
  if (nibbles.size() % 2) nibbles.push_back(0);
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < nibbles.size(); i += 2)
    data.push_back(static_cast<std::uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
  data.insert(data.end(), {0xFF, 0xFF, 0xAB, 0xCD});

  const auto out = ExpandScreenNibbles(data, 256);
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->size(), 258u);
  EXPECT_EQ((*out)[0], 0x13);    // nibbles 0 and 2: high and low of byte 0
  EXPECT_EQ((*out)[128], 0x24);  // nibbles 1 and 3: the same byte of the block's second half
  EXPECT_EQ((*out)[1], 0xF5);    // nibble 4 (the escaped F), then the runs
  EXPECT_EQ((*out)[129], 0x55);
  EXPECT_EQ((*out)[255], 0x55);
  EXPECT_EQ((*out)[256], 0xAB);
  EXPECT_EQ((*out)[257], 0xCD);
  // One nibble fewer and the picture cannot be finished.
  nibbles.back() = 0xD;  // 89 instead of 90, with nothing after
  data.clear();
  for (std::size_t i = 0; i < nibbles.size(); i += 2)
    data.push_back(static_cast<std::uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
  EXPECT_FALSE(ExpandScreenNibbles(data, 256).has_value());
}

}  // namespace
}  // namespace pk

namespace pk {
namespace {

TEST(ViewSamFile, ADamagedScreenWhosePaletteWasLostTakesTheModesColoursAndSaysSo) {
  Document doc;
  test::LoadFixtureImage(doc, "screens.mgt");
  const int slot = 3;  // mode 4, uncompressed
  const FileView whole = ViewSamFile(doc, slot);
  ASSERT_TRUE(whole.screen.Valid());
  ASSERT_TRUE(whole.screen.note.empty());
  // Cut the chain one sector before its end: the palette table, at the end, reads as zeros.
  const std::uint8_t* e = entry::At(doc, slot);
  const unsigned count = entry::SectorCount(e);
  std::vector<SectorAddress> chainOf;
  chain::Walk(doc.DiskImage, entry::FirstSector(e), count, [&](SectorAddress at, unsigned) {
    chainOf.push_back(at);
    return true;
  });
  ASSERT_EQ(chainOf.size(), count);
  chain::WriteLink(doc.DiskImage.data() + SectorOffset(chainOf[count - 2]), SectorAddress{0, 0});
  const FileView cut = ViewSamFile(doc, slot);
  ASSERT_FALSE(cut.damage.empty());
  ASSERT_TRUE(cut.screen.Valid());
  EXPECT_EQ(cut.screen.note, "Its palette was lost with the damage: shown with mode 4's default colours.");
  // Not solid black: the picture has more than one colour.
  const std::vector<std::uint8_t>& rgb = cut.screen.picture.rgb;
  bool coloured = false;
  for (std::size_t i = 3; i < rgb.size() && !coloured; i += 3)
    coloured = !std::equal(rgb.begin(), rgb.begin() + 3, rgb.begin() + std::ptrdiff_t(i));
  EXPECT_TRUE(coloured);
}

}  // namespace
}  // namespace pk
