#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view/compression.h"

// SCREEN$ files as pictures: the SAM's four screen modes (type 20) with their palette and line
// palette changes, and the ZX Spectrum's screen (type 7).
namespace pk {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

// An RGB picture, rows from the top, 3 bytes per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgb At(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

inline constexpr int kTypeZxScreen = 7;
inline constexpr int kTypeScreen = 20;

// What a screen's directory entry says about its content.
struct ScreenFormat {
  int type = kTypeScreen;  // kTypeScreen or kTypeZxScreen
  int modeByte = 0;        // entry byte 221: the SAM screen mode - 1
  Compression compression = Compression::None;
};
ScreenFormat ScreenFormatOf(const std::uint8_t* entry);

struct ScreenResult {
  Picture picture;      // 256 x 192, or 512 x 192 in mode 3; empty when not valid
  int mode = 0;         // 1..4; 0 for a ZX screen
  std::string problem;  // why the content is no screen ("Not a valid screen: ..."); empty when valid
  std::string note;     // what the picture shows otherwise than the file says, or empty
  bool Valid() const { return problem.empty(); }
};

// The picture of a screen file's content (the bytes extraction gives), as the SAM shows it on
// the first flash phase: the palette table's first colours, with the line palette changes from
// the row after their scan line on. A content of only display bytes takes the ROM's default
// palette. Never reads outside `content`.
ScreenResult RenderScreen(std::span<const std::uint8_t> content, const ScreenFormat& format);

// The SAM's colour of palette number 0..127 (bit 7 is ignored).
Rgb SamColour(int paletteNumber);

// The picture at the size the desktop shows it, 512 x 384: each pixel doubled both ways, mode 3's
// only in height, so that every mode keeps the screen's 4:3 shape.
Picture ScaleForDisplay(const Picture& picture);

}  // namespace pk
