#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"
#include "view/screen.h"

// PNG pictures in and out, through libspng: the one decoder both front ends use.
namespace pk {

// A picture with its transparency: rows from the top, 4 bytes per pixel (R, G, B, alpha; 255 is
// opaque).
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const RgbaPicture&, const RgbaPicture&) = default;
};

// The largest picture read: a side of up to 16,384 pixels and 40 million pixels in all (a 160 MB
// decoded picture), checked from the header before anything is decoded.
inline constexpr std::uint32_t kMaxPngSide = 16'384;
inline constexpr std::uint64_t kMaxPngPixels = 40'000'000;

// The picture in a PNG file's bytes: every colour type, bit depth and interlace the format has,
// 16-bit samples taken to 8, tRNS transparency applied, gamma left as stored. Chunk CRCs are
// checked. Refuses, saying why, what is no PNG, is damaged or is larger than the limits above.
Outcome<RgbaPicture> DecodePng(std::span<const std::uint8_t> png);

// The picture laid over a background: each pixel mixed with `background` by its alpha.
Picture OverBackground(const RgbaPicture& picture, Rgb background);

struct PngWriteOptions {
  int compressionLevel = 9;  // zlib's 0 (store) .. 9 (smallest)
};

// The picture as a PNG file's bytes: a 4-bit palette picture when it has at most 16 colours (every
// SAM screen without line palette changes), an 8-bit palette one up to 256, else 8-bit RGB.
std::vector<std::uint8_t> EncodePng(const Picture& picture, const PngWriteOptions& options = {});

}  // namespace pk
