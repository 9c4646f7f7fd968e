#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "view/screen.h"

// Pictures made into SAM screens (the content of a SCREEN$ file).
namespace pk {

enum class Dither {
  None,            // each pixel takes the nearest palette colour
  FloydSteinberg,  // the error of each pixel is spread to its neighbours (serpentine rows)
  Ordered,         // a Bayer 8x8 threshold pattern
};

struct ScreenOptions {
  int mode = 4;  // 1..4
  // Scales a picture of any size to the mode's screen keeping its shape, with borders in the
  // background colour; without it only the mode's own sizes are taken.
  bool fit = false;
  Dither dither = Dither::None;
  Rgb background{};  // under transparent pixels, and the borders of a fitted picture
};

// The content of a SCREEN$ showing the picture: the display bytes of the mode, the 40-byte palette
// table (CLUT 0-15, the 4-colour store, the same again for the second flash phase) and an empty
// line table.
//
// Colours: the mode's palette (16 colours, 4 in mode 3) is chosen from the picture among the SAM's
// 128: a picture whose colours, each taken to its nearest SAM colour, fit in the palette keeps
// them; otherwise a k-medoids search over the 128 picks the set with the least squared RGB error.
// Colours that are all in the ROM's default palette keep their places in it. Modes 1 and 2 give
// each 8x8 cell (mode 1) or 8x1 cell (mode 2) two colours, INK and PAPER, from one half of the
// palette: BRIGHT picks CLUT 8-15, FLASH is left clear; the palette is ordered so that the colours
// the cells pair together share a half.
//
// Size: with `fit` any picture; otherwise 256 x 192 and 512 x 384 (the viewer's doubled size) for
// modes 1, 2 and 4; 512 x 192, 512 x 384 and 256 x 192 (each pixel doubled in width) for mode 3.
// Refuses other sizes and modes, saying which it takes.
Outcome<std::vector<std::uint8_t>> ScreenFromPicture(const Picture& picture, const ScreenOptions& options);
inline Outcome<std::vector<std::uint8_t>> ScreenFromPicture(const Picture& picture, int mode) {
  ScreenOptions options;
  options.mode = mode;
  return ScreenFromPicture(picture, options);
}

// The content of a SCREEN$ from a PC picture file's bytes (PNG), transparent pixels laid over the
// background colour first. Refuses what is no picture that can be read, and what
// ScreenFromPicture refuses, with the reason.
Outcome<std::vector<std::uint8_t>> ScreenFromPictureFile(std::span<const std::uint8_t> file,
                                                         const ScreenOptions& options);

// The SAM palette number (0-127) whose colour is nearest to the RGB.
int NearestSamColour(Rgb rgb);

// "none", "floyd-steinberg" (or "fs"), "ordered", in any case; nothing for another word.
std::optional<Dither> DitherByName(const std::string& name);
// A colour written as RRGGBB in hexadecimal, with or without a leading '#'.
std::optional<Rgb> ColourByName(const std::string& text);

}  // namespace pk
