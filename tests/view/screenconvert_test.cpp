// Pictures made into SAM screens: what our viewer shows of the screen we wrote, real screens
// rendered and converted back, the palette table's bytes, the quantizer and refusals.
#include "view/screenconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/screenmodes.h"
#include "support/fixtureimage.h"
#include "support/outcomes.h"
#include "support/pngfile.h"
#include "view/png.h"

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
  for (int slot : {0, 1, 2, 3}) {  // the screens of modes 1 to 4
    const int mode = slot + 1;
    SCOPED_TRACE(mode);
    const Bytes original = ExtractSamFile(doc, slot);
    const ScreenResult shown = Render(original, mode);
    ASSERT_TRUE(shown.Valid());
    const Bytes converted = test::MustDo(ScreenFromPicture(shown.picture, mode));
    EXPECT_EQ(Render(converted, mode).picture, shown.picture);
    if (mode < 3) {
      // Cells of one colour may be written as INK or PAPER, so only the picture is compared.
      EXPECT_EQ(converted.size(), original.size());
      continue;
    }
    // The same palette as the SAM saved it, and the same pixels but where two entries hold one
    // colour (the ROM's palette has black in entries 0 and 8): a picture cannot say which was used.
    int differing = 0;
    for (std::size_t i = 0; i < 24'576; ++i) {
      if (converted[i] == original[i]) continue;
      ++differing;
      for (int shift : {0, 4}) {
        const int a = (original[i] >> shift) & 15, b = (converted[i] >> shift) & 15;
        if (mode == 4) {
          EXPECT_EQ(original[24'576 + static_cast<std::size_t>(a)], original[24'576 + static_cast<std::size_t>(b)]);
        }
      }
    }
    if (mode == 3) {
      EXPECT_EQ(differing, 0);
    }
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

std::size_t ColoursIn(const Picture& p, int x0, int y0, int w, int h) {
  std::set<std::tuple<int, int, int>> seen;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const Rgb c = p.At(x, y);
      seen.insert({c.r, c.g, c.b});
    }
  return seen.size();
}

// A smooth picture of many colours: a plasma of sines in each gun.
Picture Plasma(int width) {
  Picture p = Blank(width, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = x * 256.0 / width;
      auto gun = [&](double a, double b) {
        return static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(u / a + y / b + std::sin((u + y) / 37.0)));
      };
      Set(p, x, y, {gun(23, 31), gun(41, 17), gun(29, 53)});
    }
  return p;
}

TEST(ScreenFromPicture, AttributeModesGiveEachCellTwoColoursOfOneHalf) {
  for (const auto& [mode, cellHeight] : {std::pair{1, 8}, std::pair{2, 1}}) {
    SCOPED_TRACE(mode);
    const Bytes content = test::MustDo(ScreenFromPicture(Plasma(256), mode));
    ASSERT_EQ(content.size(), mode == 1 ? 6'953u : 14'377u);
    const ScreenResult shown = Render(content, mode);
    ASSERT_TRUE(shown.Valid()) << shown.problem;
    std::size_t most = 0;
    for (int y = 0; y < 192; y += cellHeight)
      for (int x = 0; x < 256; x += 8) most = std::max(most, ColoursIn(shown.picture, x, y, 8, cellHeight));
    EXPECT_EQ(most, 2u);
    // FLASH is never set; the palette is the picture's, all 16 places of it different colours.
    const std::size_t attributes = mode == 1 ? 0x1800 : 0x2000, count = mode == 1 ? 768 : 6144;
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(content[attributes + i] & 0x80, 0) << "attribute " << i;
    const std::set<std::uint8_t> clut(content.end() - 41, content.end() - 25);
    EXPECT_EQ(clut.size(), 16u);
  }

  // Eight pairs of colours, each pair in its own cells: the palette's halves must hold whole pairs
  // (a cell's two colours come from one half) for the picture to come out as it went in.
  const int pairs[8][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 9}, {10, 11}, {12, 13}, {14, 15}, {18, 19}};
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Picture picture = Blank(256, 192);
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 256; ++x) {
        const int cell = (x / 8 + y / 8 * 3) % 8;
        Set(picture, x, y, SamColour(pairs[cell][(x + y / 3) % 2]));
      }
    EXPECT_EQ(Render(test::MustDo(ScreenFromPicture(picture, mode)), mode).picture, picture);
  }
}

// The mean squared error of the two pictures after each is averaged over 4x4 blocks: how far the
// colours the eye mixes stray from the source.
double BlurredError(const Picture& a, const Picture& b) {
  double total = 0;
  for (int y = 0; y + 4 <= a.height; y += 4)
    for (int x = 0; x + 4 <= a.width; x += 4)
      for (int k = 0; k < 3; ++k) {
        double sa = 0, sb = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) {
            const std::size_t i = (static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(a.width) +
                                   static_cast<std::size_t>(x + dx)) *
                                      3 +
                                  static_cast<std::size_t>(k);
            sa += a.rgb[i];
            sb += b.rgb[i];
          }
        total += (sa - sb) * (sa - sb) / 256;
      }
  return total / (a.width * a.height / 16 * 3);
}

TEST(ScreenFromPicture, DitheringMixesColoursThePaletteLacks) {
  // A grey ramp in mode 3's four colours: without dithering it is four bands; both dithers mix
  // neighbouring colours so that the ramp's averages are kept far better.
  Picture ramp = Blank(512, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 512; ++x) Set(ramp, x, y, {std::uint8_t(x / 2), std::uint8_t(x / 2), std::uint8_t(x / 2)});
  for (int mode : {3, 4, 1}) {
    SCOPED_TRACE(mode);
    const Picture source = mode == 3 ? ramp : ScaleForDisplay(Plasma(256));
    const Picture input = mode == 3 ? source : Plasma(256);
    std::map<Dither, double> error;
    for (Dither d : {Dither::None, Dither::FloydSteinberg, Dither::Ordered}) {
      ScreenOptions options;
      options.mode = mode;
      options.dither = d;
      const Picture shown = Render(test::MustDo(ScreenFromPicture(input, options)), mode).picture;
      error[d] = BlurredError(mode == 3 ? shown : ScaleForDisplay(shown), source);
    }
    // In mode 1 each 8x8 cell has only its two colours to mix.
    EXPECT_LT(error[Dither::FloydSteinberg], error[Dither::None] * (mode == 1 ? 0.8 : 0.6));
    if (mode != 1) {
      EXPECT_LT(error[Dither::Ordered], error[Dither::None] * 0.8);
    }
  }
}

TEST(ScreenFromPicture, ADitheredGradientUsesTheWholePalette) {
  // Red to blue through a little green: the nearest SAM colours are few (the best a palette can do
  // without dithering, which takes them); dithered, all 16 places are used.
  Picture p = Blank(256, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) Set(p, x, y, {std::uint8_t(255 - x), std::uint8_t(y / 3), std::uint8_t(x)});
  ScreenOptions options;
  const Picture plain = Render(test::MustDo(ScreenFromPicture(p, options)), 4).picture;
  options.dither = Dither::FloydSteinberg;
  const Picture dithered = Render(test::MustDo(ScreenFromPicture(p, options)), 4).picture;
  EXPECT_EQ(ColoursIn(dithered, 0, 0, 256, 192), 16u);
  EXPECT_LT(BlurredError(dithered, p), BlurredError(plain, p) * 0.6);
}

TEST(ScreenFromPicture, FitKeepsTheShapeWithBordersInTheBackground) {
  struct Case {
    int mode, width, height;
    int left, top, right, bottom;  // the picture's place on the screen, in the mode's pixels
  };
  const Case cases[] = {
      {4, 100, 50, 0, 32, 256, 160},    // wide: full width, 128 rows
      {4, 50, 100, 80, 0, 176, 192},    // tall: 96 columns
      {3, 100, 50, 0, 32, 512, 160},    // mode 3: twice the columns, the same shape
      {1, 640, 480, 0, 0, 256, 192},    // 4:3 fills the screen
      {2, 1000, 250, 0, 64, 256, 128},  // 4:1
  };
  const Rgb red = SamColour(34), green = SamColour(68);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " + std::to_string(c.mode));
    Picture picture = Blank(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) Set(picture, x, y, red);
    ScreenOptions options;
    options.mode = c.mode;
    options.fit = true;
    options.background = green;
    const Picture shown = Render(test::MustDo(ScreenFromPicture(picture, options)), c.mode).picture;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(shown.At(x, y), inside ? red : green) << x << "," << y;
      }
  }
}

TEST(ScreenFromPictureFile, TransparentPixelsShowTheBackground) {
  // An RGBA PNG: the left half opaque blue, the right half transparent over a hidden red, and one
  // column half transparent.
  Bytes raw;
  for (int y = 0; y < 192; ++y) {
    raw.push_back(0);
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t alpha = x < 128 ? 255 : x == 128 ? 128 : 0;
      raw.insert(raw.end(), {std::uint8_t(x < 128 ? 0 : 219), 0, std::uint8_t(x < 128 ? 219 : 0), alpha});
    }
  }
  const Bytes png = test::PngFile(256, 192, 8, 6, raw);
  ScreenOptions options;
  for (const Rgb background : {Rgb{}, SamColour(96)}) {  // black unless given; yellow
    options.background = background;
    const Picture shown = Render(test::MustDo(ScreenFromPictureFile(png, options)), 4).picture;
    EXPECT_EQ(shown.At(10, 10), SamColour(17));
    EXPECT_EQ(shown.At(200, 10), background);
    // Half red over the background, taken to its nearest SAM colour: never the hidden red alone.
    EXPECT_NE(shown.At(128, 10), SamColour(34));
  }
  EXPECT_EQ(test::Verdict(ScreenFromPictureFile(Bytes{1, 2, 3}, options)), "This is not a PNG picture.");
}

TEST(NearestSamColour, ExactColoursAreFound) {
  for (int c = 0; c < 128; ++c) EXPECT_EQ(NearestSamColour(SamColour(c)), c);
  EXPECT_EQ(NearestSamColour({250, 250, 250}), 127);
}

}  // namespace
}  // namespace pk
