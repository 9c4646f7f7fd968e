#pragma once

#include <cstdint>
#include <vector>

#include "base/outcome.h"
#include "view/screen.h"

// Pictures made into SAM screens (the content of a SCREEN$ file).
namespace pk {

// How a mode-3 pixel value reaches the colour table: with its two bits swapped (value 1 shows
// CLUT 2), as the ROM's pen code and SimCoupe have it. One place to change if hardware says
// otherwise.
inline constexpr bool kMode3SwapsPixelBits = true;

// The content of a SCREEN$ of mode 4 (256 x 192, 16 colours) or mode 3 (512 x 192, 4 colours)
// showing the picture: the display bytes, the 40-byte palette table (colours 0-15, the mode-3
// store, the same colours again for the second flash phase) and an empty line table. Each colour
// is mapped to the nearest of the SAM's 128; with more colours than the mode has, the most used
// are refined to a palette and every pixel takes its nearest (no dithering). Colours that are all
// in the ROM's default palette keep their places in it. Takes 256 x 192 and 512 x 384 (the
// viewer's doubled size) for mode 4; 512 x 192, 512 x 384 and 256 x 192 (each pixel doubled in
// width) for mode 3; refuses other sizes and modes, saying which it takes.
Outcome<std::vector<std::uint8_t>> ScreenFromPicture(const Picture& picture, int mode);

// The SAM palette number (0-127) whose colour is nearest to the RGB.
int NearestSamColour(Rgb rgb);

}  // namespace pk
