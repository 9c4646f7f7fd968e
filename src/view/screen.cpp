/*
 * Draws SAM and ZX Spectrum screen files as RGB pictures. The directory entry is first reduced to
 * a type, mode and compression; the renderer then refuses what it cannot draw, expands packed
 * data, reads the palette and line changes that follow the display bytes, and draws from the top
 * row down. That order matters, because line changes alter the shared colour table as the rows go
 * by. Problems are returned as text in the result and not thrown. A separate step enlarges a
 * finished picture by whole factors for viewing.
 */
#include "view/screen.h"

#include <algorithm>
#include <string>

#include "samfs/direntry.h"
#include "samfs/screenmodes.h"

namespace pk {

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
// 256 x 192 pixels at 8 to a byte make 6,144 bytes, and 32 x 24 attributes add 768.
constexpr std::size_t kZxDisplayBytes = 6912;
constexpr int kLineEntrySize = 4;              // scan line, CLUT index, colour, flash colour
constexpr int kMaxLineEntries = 127;

using Clut = std::array<Rgb, 16>;

// A picture being drawn, black until set. Set checks no bounds, so callers must stay within the
// size given, and Take moves the pixels out, so it comes last.
class Canvas {
 public:
  Canvas(int width, int height) {
    m_picture.width = width;
    m_picture.height = height;
    m_picture.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  }
  void Set(int x, int y, Rgb c) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_picture.width) + static_cast<std::size_t>(x)) * 3;
    m_picture.rgb[i] = c.r;
    m_picture.rgb[i + 1] = c.g;
    m_picture.rgb[i + 2] = c.b;
  }
  Picture Take() { return std::move(m_picture); }

 private:
  Picture m_picture;
};

struct LineChange {
  int scan = 0;  // the colour holds from row scan + 1 on
  int index = 0;
  int colour = 0;
};

// Where a row of the Spectrum-style mode 1 bitmap starts: thirds, then character rows, then the
// eight pixel rows of a character, interleaved.
constexpr std::size_t Mode1RowStart(int y) {
  // Row 73 is in the second third (2048), second character row of it (32), second pixel row (256):
  // it starts at 2336.
  return static_cast<std::size_t>(((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2));
}

// Draws an attribute-coloured row of 32 cells (modes 1 and 2, and the ZX screen): bit 7 of each
// bitmap byte is the leftmost pixel, 1 is INK and 0 PAPER. FLASH is shown unswapped.
template <class InkPaper>
void DrawAttributeRow(Canvas& canvas, int y, const std::uint8_t* bitmap, const std::uint8_t* attributes,
                      InkPaper&& colours) {
  // The colours are looked up once per cell, since its eight pixels share one attribute.
  for (int cell = 0; cell < 32; ++cell) {
    const auto [ink, paper] = colours(attributes[cell]);
    for (int bit = 0; bit < 8; ++bit) canvas.Set(cell * 8 + bit, y, (bitmap[cell] >> (7 - bit)) & 1 ? ink : paper);
  }
}

// The picture and mode keep their defaults; only `problem` is filled in.
ScreenResult Invalid(std::string why) {
  ScreenResult result;
  result.problem = "Not a valid screen: " + why;
  return result;
}

// Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
// 1234,567 and then 1,234,567.
std::string Thousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

ScreenResult RenderZxScreen(std::span<const std::uint8_t> content) {
  if (content.size() < kZxDisplayBytes)
    return Invalid("the file holds " + Thousands(content.size()) + " bytes, a ZX Spectrum screen " +
                   Thousands(kZxDisplayBytes));
  // The Spectrum's 15 colours: green, red, blue bits at two intensities, black the same in both.
  auto zx = [](int index, bool bright) {
    const std::uint8_t level = bright ? 0xFF : 0xD7;
    return Rgb{static_cast<std::uint8_t>(index & 2 ? level : 0), static_cast<std::uint8_t>(index & 4 ? level : 0),
               static_cast<std::uint8_t>(index & 1 ? level : 0)};
  };
  Canvas canvas(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // An attribute row covers eight pixel rows, hence y >> 3, while the bitmap address changes
    // with each row.
    DrawAttributeRow(canvas, y, content.data() + Mode1RowStart(y), content.data() + ScreenMode(1).attributesAt + (y >> 3) * 32,
                     [&](std::uint8_t a) {
                       // Bit 6 brightens INK and PAPER together: 0x47 is bright white on black.
                       const bool bright = a & 0x40;
                       return std::pair{zx(a & 7, bright), zx((a >> 3) & 7, bright)};
                     });
  }
  ScreenResult result;
  result.picture = canvas.Take();
  return result;
}

}  // namespace

// Copies the values unchecked; RenderScreen tests them before use.
ScreenFormat ScreenFormatOf(const std::uint8_t* entry) {
  ScreenFormat format;
  format.type = entry::TypeCode(entry);
  format.modeByte = entry[entry::kScreenMode];
  format.compression = CompressionOf(entry);
  return format;
}

Rgb SamColour(int paletteNumber) {
  // Each gun has a 3-bit level: its high bit, its low bit and the shared half-intensity bit 3.
  const int p = paletteNumber & 0x7F;
  const int half = (p >> 3) & 1;
  // In 0x2A red has both its own bits and the half bit, level 7, while green and blue have the
  // half bit alone, level 1. The result is 255, 36, 36.
  const int red = ((p >> 5) & 1) * 4 + ((p >> 1) & 1) * 2 + half;
  const int green = ((p >> 6) & 1) * 4 + ((p >> 2) & 1) * 2 + half;
  const int blue = ((p >> 4) & 1) * 4 + (p & 1) * 2 + half;
  // Spreads levels 0-7 over 0-255, the 3 rounding to the nearest.
  auto scale = [](int level) { return static_cast<std::uint8_t>((level * 255 + 3) / 7); };
  return {scale(red), scale(green), scale(blue)};
}

ScreenResult RenderScreen(std::span<const std::uint8_t> content, const ScreenFormat& format) {
  // This comes before the mode and compression tests, so neither value affects a ZX screen.
  if (format.type == kTypeZxScreen) return RenderZxScreen(content);
  if (format.type != kTypeScreen) return Invalid("the file is not a SCREEN$");
  if (format.modeByte < 0 || format.modeByte > 3)
    return Invalid("the directory names screen mode " + std::to_string(format.modeByte + 1) +
                   "; the SAM has modes 1 to 4");
  const int mode = format.modeByte + 1;
  const ScreenModeFacts& facts = ScreenMode(mode);
  const std::size_t display = facts.displayBytes;

  // Owns the expanded bytes. `bytes` below only points into it, so it has to live until drawing is
  // done.
  std::optional<std::vector<std::uint8_t>> expanded;
  switch (format.compression) {
    case Compression::None:
      break;
    case Compression::ByteRuns:
      expanded = ExpandByteRuns(content);
      if (!expanded) return Invalid("its compressed data (MasterBASIC save mode 2) are damaged");
      break;
    case Compression::ScreenNibbles:
      // Only the display part is packed as nibbles, so the expander must be told where it ends;
      // the palette and line table follow unpacked.
      expanded = ExpandScreenNibbles(content, display);
      if (!expanded) return Invalid("its compressed data (MasterBASIC save mode 3) are damaged");
      break;
    case Compression::Unknown:
      return Invalid("the directory marks it as compressed in a way that is not known");
  }
  const std::span<const std::uint8_t> bytes = expanded ? std::span<const std::uint8_t>(*expanded) : content;
  // Tested after expanding, since the packed length says nothing about the picture. The drawing
  // loop indexes the display bytes with no further check and relies on this.
  if (bytes.size() < display)
    return Invalid("the file holds " + Thousands(bytes.size()) + " bytes, a mode " + std::to_string(mode) + " screen " +
                   Thousands(display));

  // The palette table follows the display bytes; without one the ROM's colours stand.
  std::array<std::uint8_t, 16> palette = kDefaultPalette;
  if (mode == 3) std::copy(kDefaultMode3Palette.begin(), kDefaultMode3Palette.end(), palette.begin());
  std::vector<LineChange> changes;
  // A file that ends inside the palette table is drawn with the default colours and no line
  // changes.
  if (bytes.size() >= display + kPaletteTableBytes) {
    std::copy_n(bytes.begin() + static_cast<long>(display), 16, palette.begin());
    // The line table: 4-byte entries until a 0xFF where a scan line would be.
    for (std::size_t at = display + kPaletteTableBytes;
         at + kLineEntrySize <= bytes.size() && bytes[at] != kEndOfLineTable && changes.size() < kMaxLineEntries;
         at += kLineEntrySize) {
      // The index is cut to 4 bits so that it stays within the 16 CLUT entries. The entry's fourth
      // byte, the flash colour, is not used.
      changes.push_back({bytes[at], bytes[at + 1] & 0x0F, bytes[at + 2]});
    }
  }

  Clut clut{};
  auto resetClut = [&] {
    for (int i = 0; i < 16; ++i) clut[static_cast<std::size_t>(i)] = SamColour(palette[static_cast<std::size_t>(i)]);
  };
  // Done once, before the first row: a line change then lasts until another replaces it. Changes
  // for the same line and index apply in table order, so the last one wins.
  resetClut();
  Canvas canvas(facts.width, facts.height);
  // Gives INK and PAPER as a pair, with bit 6 adding 8 to both: 0x47 gives entries 15 and 8. It
  // refers to `clut` itself, so it sees line changes already made.
  auto ink = [&](std::uint8_t a) {
    return std::pair{clut[static_cast<std::size_t>((a & 7) | ((a >> 3) & 8))],
                     clut[static_cast<std::size_t>((a >> 3) & 15)]};
  };
  for (int y = 0; y < kHeight; ++y) {
    // A change for scan line S shows from the row after S.
    for (const LineChange& change : changes)
      if (change.scan + 1 == y) clut[static_cast<std::size_t>(change.index)] = SamColour(change.colour);
    const std::size_t row = static_cast<std::size_t>(y);
    switch (mode) {
      case 1:
        DrawAttributeRow(canvas, y, bytes.data() + Mode1RowStart(y), bytes.data() + facts.attributesAt + (row >> 3) * 32,
                         ink);
        break;
      case 2:
        // Mode 2 stores its rows in plain order and has an attribute row for each pixel row, so no
        // shift by 3 here.
        DrawAttributeRow(canvas, y, bytes.data() + row * 32, bytes.data() + facts.attributesAt + row * 32, ink);
        break;
      case 3:
        for (int x = 0; x < 128; ++x) {
          // Each byte holds four 2-bit pixels, leftmost highest: 0xB4 reads as 2, 3, 1, 0.
          // kMode3PixelClut then turns each value into a CLUT index.
          const std::uint8_t b = bytes[row * 128 + static_cast<std::size_t>(x)];
          for (int p = 0; p < 4; ++p)
            canvas.Set(x * 4 + p, y, clut[static_cast<std::size_t>(kMode3PixelClut[(b >> (6 - 2 * p)) & 3])]);
        }
        break;
      default:
        for (int x = 0; x < 128; ++x) {
          const std::uint8_t b = bytes[row * 128 + static_cast<std::size_t>(x)];
          // Mode 4 has two pixels to a byte, the left one in the high half.
          canvas.Set(x * 2, y, clut[b >> 4]);
          canvas.Set(x * 2 + 1, y, clut[b & 0x0F]);
        }
        break;
    }
  }
  ScreenResult result;
  result.picture = canvas.Take();
  result.mode = mode;
  return result;
}

// Pixels are repeated, not blended, so edges stay sharp: 256 x 192 is doubled both ways, and 512 x
// 192 only in height. An empty picture gives an empty one, which also avoids dividing by zero.
Picture ScaleForDisplay(const Picture& picture) {
  Picture out;
  if (picture.width <= 0 || picture.height <= 0) return out;
  // The factor is rounded down, so a width of 300 stays as it is.
  const int sx = picture.width >= 512 ? 1 : 512 / picture.width;
  const int sy = picture.height >= 384 ? 1 : 384 / picture.height;
  out.width = picture.width * sx;
  out.height = picture.height * sy;
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Rgb c = picture.At(x / sx, y / sy);
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 3;
      out.rgb[i] = c.r;
      out.rgb[i + 1] = c.g;
      out.rgb[i + 2] = c.b;
    }
  return out;
}

}  // namespace pk
