// The PNG reader and writer: what our own writer writes reads back, the forms a paint program
// saves (palette, grey, alpha, filtered rows, interlaced) give their colours, and damage, odd forms
// and oversized headers are refused with their reason before anything large is decoded.
#include "view/png.h"

#include <gtest/gtest.h>

#include <string>

#include "support/outcomes.h"
#include "support/pngfile.h"

namespace pk {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::PngChunk;
Bytes Png(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, const Bytes& raw,
          const Bytes& plte = {}, const Bytes& trns = {}, std::uint8_t interlace = 0) {
  return test::PngFile(w, h, depth, type, raw, plte, trns, interlace);
}

Bytes Rgb(const RgbaPicture& p) {
  return OverBackground(p, {}).rgb;
}

TEST(DecodePng, ReadsWhatOurWriterWrites) {
  // Many colours (RGB), up to 256 (8-bit palette), up to 16 (4-bit palette), odd widths.
  for (int colours : {45 * 3, 200, 16, 2}) {
    Picture p;
    p.width = colours > 100 ? 45 : 5;
    p.height = colours > 100 ? 3 : 41;
    for (int i = 0; i < p.width * p.height; ++i)
      for (int k = 0; k < 3; ++k) p.rgb.push_back(static_cast<std::uint8_t>((i % colours) * (37 + k)));
    const Bytes png = EncodePng(p);
    EXPECT_EQ(png[25], colours <= 256 ? 3 : 2) << colours << " colours: colour type";
    EXPECT_EQ(png[24], colours <= 16 ? 4 : 8) << colours << " colours: bit depth";
    const RgbaPicture back = test::MustDo(DecodePng(png));
    EXPECT_EQ(OverBackground(back, {1, 2, 3}), p) << colours << " colours";
  }
}

TEST(DecodePng, PaletteGreyAlphaAndFilters) {
  // 2-bit palette, 3 pixels: colours 2, 1, 0.
  RgbaPicture p = test::MustDo(DecodePng(Png(3, 1, 2, 3, {0, 0b10010000}, {1, 2, 3, 4, 5, 6, 7, 8, 9})));
  EXPECT_EQ(p.rgba, (Bytes{7, 8, 9, 255, 4, 5, 6, 255, 1, 2, 3, 255}));
  // 1-bit grey: white, black.
  p = test::MustDo(DecodePng(Png(2, 1, 1, 0, {0, 0b10000000})));
  EXPECT_EQ(Rgb(p), (Bytes{255, 255, 255, 0, 0, 0}));
  // RGBA with Sub on row 0 and Up on row 1; the alpha is kept.
  p = test::MustDo(DecodePng(Png(2, 2, 8, 6, {1, 10, 20, 30, 255, 5, 5, 5, 0, 2, 1, 1, 1, 0, 0, 0, 0, 0})));
  EXPECT_EQ(p.rgba, (Bytes{10, 20, 30, 255, 15, 25, 35, 255, 11, 21, 31, 255, 15, 25, 35, 255}));
  // Average and Paeth on a grey picture of 2 x 2.
  p = test::MustDo(DecodePng(Png(2, 2, 8, 0, {3, 100, 10, 4, 1, 1})));
  EXPECT_EQ(Rgb(p), (Bytes{100, 100, 100, 60, 60, 60, 101, 101, 101, 61, 61, 61}));
  // 16-bit RGB takes the high byte.
  p = test::MustDo(DecodePng(Png(1, 1, 16, 2, {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})));
  EXPECT_EQ(Rgb(p), (Bytes{0x12, 0x56, 0x9A}));
}

TEST(DecodePng, ReadsInterlacedPictures) {
  // Adam7 on a 3 x 3 grey picture; the passes with pixels at this size: 1 (0,0); 4 (2,0);
  // 5 (0,2) and (2,2); 6 (1,0), then (1,2) on a row of its own; 7 the middle row.
  const Bytes raw = {0, 10, 0, 30, 0, 70, 90, 0, 20, 0, 80, 0, 40, 50, 60};
  const RgbaPicture p = test::MustDo(DecodePng(Png(3, 3, 8, 0, raw, {}, {}, 1)));
  Bytes grey;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) grey.push_back(p.rgba[i]);
  EXPECT_EQ(grey, (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(DecodePng, TransparencyIsComposedOverTheBackground) {
  // A palette with tRNS: entry 0 transparent, entry 1 half, entry 2 opaque.
  const RgbaPicture p =
      test::MustDo(DecodePng(Png(3, 1, 8, 3, {0, 0, 1, 2}, {255, 255, 255, 200, 0, 0, 0, 0, 255}, {0, 128})));
  EXPECT_EQ(p.rgba, (Bytes{255, 255, 255, 0, 200, 0, 0, 128, 0, 0, 255, 255}));
  EXPECT_EQ(OverBackground(p, {0, 100, 0}).rgb, (Bytes{0, 100, 0, 100, 50, 0, 0, 0, 255}));
}

TEST(DecodePng, RefusesWhatItCannotRead) {
  const struct {
    Bytes png;
    std::string verdict;
  } cases[] = {
      {{1, 2, 3}, "This is not a PNG picture."},
      {Png(2, 1, 8, 2, {0, 1, 2, 3}), "The PNG picture's data are damaged."},
      {Png(1, 1, 8, 3, {0, 5}, {1, 2, 3}), "The PNG picture uses a colour its palette lacks."},
      {Png(1, 1, 3, 2, {0, 1}), "The PNG picture has an unknown bit depth."},
      {Png(1, 1, 8, 5, {0, 1}), "The PNG picture has an unknown colour type."},
      // The header alone decides: no 1.2 GB of pixels are made before saying no.
      {Png(20'000, 10, 8, 2, {0}),
       "The PNG picture is too large (20000x10); pictures of up to 16384 pixels a side and 40 million in all are "
       "read."},
      {Png(10'000, 10'000, 16, 6, {0}),
       "The PNG picture is too large (10000x10000); pictures of up to 16384 pixels a side and 40 million in all are "
       "read."},
  };
  for (const auto& c : cases) EXPECT_EQ(test::Verdict(DecodePng(c.png)), c.verdict);

  // A changed byte in a chunk is caught by its CRC, in the picture's data and in a text chunk.
  Bytes png = Png(1, 1, 8, 2, {0, 1, 2, 3});
  png[png.size() - 14] ^= 1;  // inside IDAT
  EXPECT_EQ(test::Verdict(DecodePng(png)), "The PNG picture is damaged: a chunk's checksum does not match its bytes.");
  png = Png(1, 1, 8, 2, {0, 1, 2, 3});
  Bytes text;
  PngChunk(text, "tEXt", {'a', 0, 'b'});
  text[9] ^= 1;
  png.insert(png.begin() + 33, text.begin(), text.end());
  EXPECT_EQ(test::Verdict(DecodePng(png)), "The PNG picture is damaged: a chunk's checksum does not match its bytes.");
  // Cut short inside the data.
  png = Png(1, 1, 8, 2, {0, 1, 2, 3});
  png.resize(40);
  EXPECT_EQ(test::Verdict(DecodePng(png)), "The PNG picture is cut short.");
}

}  // namespace
}  // namespace pk
