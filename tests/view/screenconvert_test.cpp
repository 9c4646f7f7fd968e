// Pictures made into SAM screens: what our viewer shows of the screen we wrote, real screens
// rendered and converted back, the palette table's bytes, the quantizer and refusals.
#include "view/screenconvert.h"

#include <gtest/gtest.h>

#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/screenmodes.h"
#include "support/fixtureimage.h"
#include "support/outcomes.h"

namespace pk {
namespace {

using Bytes = std::vector<std::uint8_t>;

Picture Blank(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  return p;
}
void Set(Picture& p, int x, int y, Rgb c) {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
  p.rgb[i] = c.r;
  p.rgb[i + 1] = c.g;
  p.rgb[i + 2] = c.b;
}

ScreenResult Render(const Bytes& content, int mode) {
  ScreenFormat format;
  format.modeByte = mode - 1;
  return RenderScreen(content, format);
}

// Stripes and blocks in the given SAM colours.
Picture Pattern(int width, const std::vector<int>& colours) {
  Picture p = Blank(width, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < width; ++x)
      Set(p, x, y,
          SamColour(
              colours[static_cast<std::size_t>((x / 3 + y / 5 + x * y / 97) % static_cast<int>(colours.size()))]));
  return p;
}

TEST(ScreenFromPicture, OurViewerShowsThePictureWeWrote) {
  struct Case {
    int mode;
    int width;
    std::vector<int> colours;
  };
  const Case cases[] = {
      {4, 256, {0, 16, 32, 48, 64, 80, 96, 120, 17, 34, 51, 68, 85, 102, 127, 5}},  // 16, not all defaults
      {4, 256, {0, 127, 34}},                                                       // ROM colours keep their places
      {3, 512, {1, 60, 99, 127}},
      {3, 512, {0, 17, 34, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const Picture picture = Pattern(c.width, c.colours);
    const Bytes content = test::MustDo(ScreenFromPicture(picture, c.mode));
    ASSERT_EQ(content.size(), 24'617u);
    EXPECT_EQ(content.back(), 0xFF);
    const ScreenResult shown = Render(content, c.mode);
    ASSERT_TRUE(shown.Valid()) << shown.problem;
    EXPECT_EQ(shown.picture, picture);
    // Both flash phases alike, so nothing flashes.
    EXPECT_EQ(Bytes(content.begin() + 24'576, content.begin() + 24'596),
              Bytes(content.begin() + 24'596, content.begin() + 24'616));
  }
}

TEST(ScreenFromPicture, PaletteTableAsTheRomKeepsIt) {
  // All in the ROM's palette: the default table, as a mode-4 SAVE SCREEN$ after reset writes it.
  Bytes content = test::MustDo(ScreenFromPicture(Pattern(256, {0, 127, 34}), 4));
  const Bytes defaults = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x78, 0x00, 0x11,
                          0x22, 0x33, 0x44, 0x55, 0x66, 0x7F, 0x00, 0x11, 0x22, 0x7F};
  Bytes expected = defaults;
  expected.insert(expected.end(), defaults.begin(), defaults.end());
  expected.push_back(0xFF);
  EXPECT_EQ(Bytes(content.begin() + 24'576, content.end()), expected);

  // Mode 3: CLUT 0-3 the four colours, 4-15 the defaults, the store the colours other modes get back.
  content = test::MustDo(ScreenFromPicture(Pattern(512, {1, 60, 99, 127}), 3));
  const Bytes paltab(content.begin() + 24'576, content.begin() + 24'596);
  EXPECT_EQ(paltab, (Bytes{1,    60,   99,   127,  0x40, 0x50, 0x60, 0x78, 0x00, 0x11,
                           0x22, 0x33, 0x44, 0x55, 0x66, 0x7F, 0x00, 0x10, 0x20, 0x30}));
  // Pixel values carry CLUT entries with their bits swapped: a row of CLUT 1 is 0xAA.
  Picture one = Blank(512, 192);
  for (int x = 0; x < 512; ++x) Set(one, x, 0, SamColour(60));
  for (int x = 0; x < 512; ++x) Set(one, x, 1, SamColour(99));
  content = test::MustDo(ScreenFromPicture(one, 3));
  EXPECT_EQ(content[24'576], 0);  // black, then 60, then 99 in ascending order
  EXPECT_EQ(content[24'577], 60);
  const bool swapped = kMode3PixelClut[1] == 2;
  EXPECT_EQ(content[0], swapped ? 0xAA : 0x55);
  EXPECT_EQ(content[128], swapped ? 0x55 : 0xAA);
}

TEST(ScreenFromPicture, RealScreensRenderedAndConvertedBack) {
  Document doc;
  test::LoadFixtureImage(doc, "screens.mgt");
  for (int slot : {2, 3}) {  // the mode 3 and mode 4 screens
    const int mode = slot + 1;
    SCOPED_TRACE(mode);
    const Bytes original = ExtractSamFile(doc, slot);
    const ScreenResult shown = Render(original, mode);
    ASSERT_TRUE(shown.Valid());
    const Bytes converted = test::MustDo(ScreenFromPicture(shown.picture, mode));
    EXPECT_EQ(Render(converted, mode).picture, shown.picture);
    // The same palette as the SAM saved it, and the same pixels but where two entries hold one
    // colour (the ROM's palette has black in entries 0 and 8): a picture cannot say which was used.
    int differing = 0;
    for (std::size_t i = 0; i < 24'576; ++i) {
      if (converted[i] == original[i]) continue;
      ++differing;
      for (int shift : {0, 4}) {
        const int a = (original[i] >> shift) & 15, b = (converted[i] >> shift) & 15;
        if (mode == 4)
          EXPECT_EQ(original[24'576 + static_cast<std::size_t>(a)], original[24'576 + static_cast<std::size_t>(b)]);
      }
    }
    if (mode == 3) EXPECT_EQ(differing, 0);
    EXPECT_EQ(Bytes(converted.begin() + 24'576, converted.begin() + 24'592),
              Bytes(original.begin() + 24'576, original.begin() + 24'592));
    // And at the viewer's doubled size too.
    EXPECT_EQ(test::MustDo(ScreenFromPicture(ScaleForDisplay(shown.picture), mode)), converted);
  }
}

TEST(ScreenFromPicture, ManyColoursBecomeTheModesFew) {
  Picture picture = Blank(256, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x)
      Set(picture, x, y,
          Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(255 - x)});
  for (int mode : {4, 3}) {
    SCOPED_TRACE(mode);
    const Bytes content = test::MustDo(ScreenFromPicture(picture, mode));
    const ScreenResult shown = Render(content, mode);
    ASSERT_TRUE(shown.Valid());
    std::vector<Rgb> seen;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < shown.picture.width; ++x)
        if (std::find(seen.begin(), seen.end(), shown.picture.At(x, y)) == seen.end())
          seen.push_back(shown.picture.At(x, y));
    EXPECT_LE(seen.size(), mode == 4 ? 16u : 4u);
    EXPECT_GE(seen.size(), mode == 4 ? 12u : 3u);  // the palette is used, not wasted
    // Corners keep their character: dark blue top left, red-ish right.
    const Rgb topLeft = shown.picture.At(0, 0);
    EXPECT_GT(topLeft.b, topLeft.r);
  }
}

TEST(ScreenFromPicture, RefusesOtherSizesAndModes) {
  EXPECT_EQ(test::Verdict(ScreenFromPicture(Blank(320, 200), 4)),
            "The picture is 320x200; a mode 4 screen takes 256x192 (or 512x384, as the viewer shows it), or any size "
            "to fit.");
  EXPECT_EQ(test::Verdict(ScreenFromPicture(Blank(320, 200), 3)),
            "The picture is 320x200; a mode 3 screen takes 512x192 (or 512x384 or 256x192), or any size to fit.");
  EXPECT_EQ(test::Verdict(ScreenFromPicture(Blank(256, 192), 5)), "There is no screen mode 5: modes are 1 to 4.");
}

TEST(NearestSamColour, ExactColoursAreFound) {
  for (int c = 0; c < 128; ++c) EXPECT_EQ(NearestSamColour(SamColour(c)), c);
  EXPECT_EQ(NearestSamColour({250, 250, 250}), 127);
}

}  // namespace
}  // namespace pk
