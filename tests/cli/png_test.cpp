// The PNG reader: what our own writer writes reads back, and the other forms a paint program
// saves (palette, grey, alpha, filtered rows) give their colours.
#include "cli/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/outcomes.h"

namespace pk::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

void BE32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void Chunk(Bytes& out, const std::string& type, const Bytes& data) {
  BE32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  BE32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}
// A PNG of the given header fields and raw (filter byte + row) data.
Bytes Png(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, const Bytes& raw,
          const Bytes& plte = {}, std::uint8_t interlace = 0) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  BE32(ihdr, w);
  BE32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, interlace});
  Chunk(out, "IHDR", ihdr);
  if (!plte.empty()) Chunk(out, "PLTE", plte);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

TEST(DecodePng, ReadsWhatOurWriterWrites) {
  Picture p;
  p.width = 5;
  p.height = 3;
  for (int i = 0; i < 45; ++i) p.rgb.push_back(static_cast<std::uint8_t>(i * 37));
  EXPECT_EQ(test::MustDo(DecodePng(EncodePng(p))), p);
}

TEST(DecodePng, PaletteGreyAlphaAndFilters) {
  // 2-bit palette, 3 pixels: colours 2, 1, 0.
  Picture p = test::MustDo(DecodePng(Png(3, 1, 2, 3, {0, 0b10010000}, {1, 2, 3, 4, 5, 6, 7, 8, 9})));
  EXPECT_EQ(p.rgb, (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  // 1-bit grey: white, black.
  p = test::MustDo(DecodePng(Png(2, 1, 1, 0, {0, 0b10000000})));
  EXPECT_EQ(p.rgb, (Bytes{255, 255, 255, 0, 0, 0}));
  // RGBA with Sub on row 0 and Up on row 1; alpha is ignored.
  p = test::MustDo(DecodePng(Png(2, 2, 8, 6, {1, 10, 20, 30, 255, 5, 5, 5, 0, 2, 1, 1, 1, 0, 0, 0, 0, 0})));
  EXPECT_EQ(p.rgb, (Bytes{10, 20, 30, 15, 25, 35, 11, 21, 31, 15, 25, 35}));
  // Average and Paeth on a grey picture of 2 x 2.
  p = test::MustDo(DecodePng(Png(2, 2, 8, 0, {3, 100, 10, 4, 1, 1})));
  EXPECT_EQ(p.rgb, (Bytes{100, 100, 100, 60, 60, 60, 101, 101, 101, 61, 61, 61}));
}

TEST(DecodePng, RefusesWhatItCannotRead) {
  EXPECT_EQ(test::Verdict(DecodePng(Bytes{1, 2, 3})), "This is not a PNG picture.");
  EXPECT_EQ(test::Verdict(DecodePng(Png(1, 1, 8, 2, {0, 1, 2, 3}, {}, 1))),
            "Interlaced PNG pictures are not read; save the picture without interlacing.");
  EXPECT_EQ(test::Verdict(DecodePng(Png(2, 1, 8, 2, {0, 1, 2, 3}))), "The PNG picture's data are damaged.");
  EXPECT_EQ(test::Verdict(DecodePng(Png(1, 1, 8, 3, {0, 5}, {1, 2, 3}))),
            "The PNG picture uses a colour its palette lacks.");
  EXPECT_EQ(test::Verdict(DecodePng(Png(1, 1, 3, 2, {0, 1}))), "The PNG picture has an unknown bit depth.");
}

}  // namespace
}  // namespace pk::cli
