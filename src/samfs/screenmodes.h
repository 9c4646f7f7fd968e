#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The SAM's four screen modes as a SCREEN$ file holds them: the one table that the typed add's
// length check, the viewer and the picture converter all read. It sits in the file system layer
// because the typed add, which is here, checks a SCREEN$'s length against it.
namespace pk {

struct ScreenModeFacts {
  int mode = 0;                  // 1..4, the directory's byte 221 + 1
  int width = 0;                 // pixels across: 256, or 512 in mode 3
  int height = 0;                // 192 rows
  int colours = 0;               // CLUT entries a screen can show at once
  int cellHeight = 0;            // rows sharing one attribute byte: 8 (mode 1), 1 (mode 2); 0 none
  std::size_t displayBytes = 0;  // the display memory the file starts with
  std::size_t attributesAt = 0;  // where the attribute bytes start (modes 1 and 2)
};

inline constexpr std::array<ScreenModeFacts, 4> kScreenModes = {{
    {1, 256, 192, 16, 8, 0x1B00, 0x1800},  // Spectrum layout: 6,144 bitmap bytes, 768 attributes
    {2, 256, 192, 16, 1, 0x3800, 0x2000},  // linear bitmap, a 2K gap, an attribute per 8x1 cell
    {3, 512, 192, 4, 0, 0x6000, 0},        // 4 pixels a byte, 2 bits each
    {4, 256, 192, 16, 0, 0x6000, 0},       // 2 pixels a byte, high nibble on the left
}};

// The facts of mode 1..4; a mode outside that range is the caller's mistake.
constexpr const ScreenModeFacts& ScreenMode(int mode) {
  return kScreenModes[static_cast<std::size_t>(mode - 1)];
}

// After the display bytes: the 40-byte palette table (CLUT 0-15, a store of 4 colours, and the
// same again for the second flash phase), then the line palette table ended by 0xFF.
inline constexpr std::size_t kPaletteTableBytes = 40;
inline constexpr std::uint8_t kEndOfLineTable = 0xFF;

// The shortest SCREEN$ the ROM saves: display bytes, palette table and the end of an empty line
// table (6,953, 14,377, 24,617 and 24,617).
constexpr std::size_t MinimumScreenLength(int mode) {
  return ScreenMode(mode).displayBytes + kPaletteTableBytes + 1;
}

// The ROM's CLUT after a reset, and the 4 colours it swaps into CLUT 0-3 on entering mode 3.
inline constexpr std::array<std::uint8_t, 16> kDefaultPalette = {0, 16, 32, 48, 64, 80, 96,  120,
                                                                 0, 17, 34, 51, 68, 85, 102, 127};
inline constexpr std::array<std::uint8_t, 4> kDefaultMode3Palette = {0, 17, 34, 127};

// A 2-bit mode-3 pixel reaches the CLUT with its two bits exchanged (value 1 shows CLUT 2), as the
// ROM's pen code and the emulator have it. The swap is its own inverse, so the viewer and the
// converter both read this one table.
inline constexpr std::array<std::uint8_t, 4> kMode3PixelClut = {0, 2, 1, 3};

}  // namespace pk
