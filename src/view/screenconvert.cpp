/*
 * Turns an RGB picture into the bytes of a mode 3 or mode 4 screen. ScreenFromPicture has Resample
 * bring the pixels to the mode's size as SAM palette numbers and counts them in a histogram. From
 * that ChoosePalette picks the colours and PlaceColours gives them their CLUT places. A table from
 * palette number to CLUT entry then drives the packing of pixels into bytes, and the palette and
 * line tables follow the display bytes. No state is kept between calls.
 */
#include "view/screenconvert.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace pk {

namespace {

constexpr int kRowBytes = 128;
constexpr int kRows = 192;
constexpr std::size_t kDisplayBytes = static_cast<std::size_t>(kRowBytes) * kRows;  // 24,576
constexpr std::uint8_t kEndOfLineTable = 0xFF;

// The ROM's colours at reset: CLUT 0-15, then the 4-colour set of the mode-3 store.
constexpr std::array<std::uint8_t, 16> kDefaultClut = {0, 16, 32, 48, 64, 80, 96, 120, 0, 17, 34, 51, 68, 85, 102, 127};
constexpr std::array<std::uint8_t, 4> kMode3Defaults = {0, 17, 34, 127};
constexpr std::array<std::uint8_t, 4> kFirstFourDefaults = {0, 16, 32, 48};

// Squared, without the root, since distances are only compared with each other. The channels widen
// to int, so a difference may be negative, and the largest result, 3 x 255 x 255 = 195,075, fits.
int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The picture at the mode's size, as SAM palette numbers.
struct Indexed {
  int width = 0;
  std::vector<std::uint8_t> colour;  // width x 192
};

Outcome<Indexed> Resample(const Picture& picture, int mode) {
  const int w = picture.width, h = picture.height;
  Indexed out;
  out.width = mode == 4 ? 256 : 512;
  // A step skips source pixels and a repeat uses one again; nothing is averaged. For mode 4 from
  // 512x384, pixel (3, 5) is read at (6, 10). For mode 3 from 256x192, columns 6 and 7 both read
  // column 3. The empty branches accept a size that needs neither.
  int stepX = 1, stepY = 1, repeatX = 1;
  if (mode == 4 && w == 256 && h == 192) {
  } else if (mode == 4 && w == 512 && h == 384) {
    stepX = stepY = 2;
  } else if (mode == 3 && w == 512 && h == 192) {
  } else if (mode == 3 && w == 512 && h == 384) {
    stepY = 2;
  } else if (mode == 3 && w == 256 && h == 192) {
    repeatX = 2;
  } else {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    return Refuse(mode == 4 ? "The picture is " + size +
                                  "; a mode 4 screen takes 256x192 (or 512x384, as the viewer shows it)."
                            : "The picture is " + size + "; a mode 3 screen takes 512x192 (or 512x384 or 256x192).");
  }
  out.colour.resize(static_cast<std::size_t>(out.width) * kRows);
  std::unordered_map<std::uint32_t, std::uint8_t> seen;  // RGB -> nearest colour, found once each
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const Rgb rgb = picture.At((x / repeatX) * stepX, y * stepY);
      const std::uint32_t key =
          static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
      auto hit = seen.find(key);
      if (hit == seen.end()) hit = seen.emplace(key, static_cast<std::uint8_t>(NearestSamColour(rgb))).first;
      const std::uint8_t c = hit->second;
      out.colour[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = c;
    }
  }
  return out;
}

// Up to `count` SAM colours for the histogram: all of them when they fit, else the most used,
// refined a few rounds towards the mean of the colours nearest to each.
std::vector<std::uint8_t> ChoosePalette(const std::array<std::size_t, 128>& histogram, std::size_t count) {
  std::vector<std::uint8_t> used;
  for (int c = 0; c < 128; ++c)
    if (histogram[static_cast<std::size_t>(c)]) used.push_back(static_cast<std::uint8_t>(c));
  if (used.size() <= count) return used;
  // Stable, so that colours used equally often stay in ascending order and the same picture gives
  // the same palette each time.
  std::stable_sort(used.begin(), used.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return histogram[a] > histogram[b]; });
  std::vector<std::uint8_t> palette(used.begin(), used.begin() + static_cast<long>(count));
  for (int round = 0; round < 8; ++round) {
    // For each palette entry: red, green and blue summed by pixel count, then the pixel count
    // itself.
    std::vector<std::array<double, 4>> sum(count, {0, 0, 0, 0});
    for (std::uint8_t c : used) {
      const Rgb rgb = SamColour(c);
      std::size_t best = 0;
      for (std::size_t i = 1; i < count; ++i)
        if (Distance(rgb, SamColour(palette[i])) < Distance(rgb, SamColour(palette[best]))) best = i;
      const double n = static_cast<double>(histogram[c]);
      sum[best][0] += rgb.r * n;
      sum[best][1] += rgb.g * n;
      sum[best][2] += rgb.b * n;
      sum[best][3] += n;
    }
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      // No used colour was nearest to this entry, so it has no mean: it keeps its colour, and the
      // division by zero is avoided.
      if (sum[i][3] == 0) continue;
      // The cast cuts off the fraction, so adding 0.5 rounds: two pixels of red 100 and one of 201
      // give 133.67, stored as 134.
      const Rgb mean{static_cast<std::uint8_t>(sum[i][0] / sum[i][3] + 0.5),
                     static_cast<std::uint8_t>(sum[i][1] / sum[i][3] + 0.5),
                     static_cast<std::uint8_t>(sum[i][2] / sum[i][3] + 0.5)};
      const auto c = static_cast<std::uint8_t>(NearestSamColour(mean));
      // A colour that another entry already holds is not taken, as a duplicate would waste a place
      // in the palette.
      if (c != palette[i] && std::find(palette.begin(), palette.end(), c) == palette.end()) {
        palette[i] = c;
        changed = true;
      }
    }
    if (!changed) break;
  }
  return palette;
}

// The CLUT: colours all in the ROM's default places keep them; others go in ascending order, and
// the places left over keep the defaults.
std::array<std::uint8_t, 16> PlaceColours(std::vector<std::uint8_t> colours, int clutSize) {
  std::array<std::uint8_t, 16> clut = kDefaultClut;
  if (clutSize == 4) std::copy(kMode3Defaults.begin(), kMode3Defaults.end(), clut.begin());
  const auto defaults = clut;
  // Only the first clutSize places count: in mode 3 a colour found just in places 4 to 15 is not a
  // default.
  const bool allDefault = std::all_of(colours.begin(), colours.end(), [&](std::uint8_t c) {
    return std::find(defaults.begin(), defaults.begin() + clutSize, c) != defaults.begin() + clutSize;
  });
  if (allDefault) return clut;
  std::sort(colours.begin(), colours.end());
  // Needs at most clutSize colours, which ChoosePalette's count ensures. In mode 4, colours 5 and
  // 3 give a CLUT that starts 3, 5, 32, 48.
  std::copy(colours.begin(), colours.end(), clut.begin());
  return clut;
}

}  // namespace

// The comparison is strict, so of equally near colours the lowest number wins.
int NearestSamColour(Rgb rgb) {
  int best = 0;
  for (int c = 1; c < 128; ++c)
    if (Distance(rgb, SamColour(c)) < Distance(rgb, SamColour(best))) best = c;
  return best;
}

Outcome<std::vector<std::uint8_t>> ScreenFromPicture(const Picture& picture, int mode) {
  if (mode != 3 && mode != 4)
    return Refuse("Pictures become screens of mode 3 or 4, not mode " + std::to_string(mode) + ".");
  const Outcome<Indexed> indexed = Resample(picture, mode);
  if (!indexed) return Refuse(indexed.Message());
  const int clutSize = mode == 4 ? 16 : 4;
  std::array<std::size_t, 128> histogram{};
  // Resample stores only results of NearestSamColour, 0 to 127, so the index stays inside the
  // histogram.
  for (std::uint8_t c : indexed->colour) ++histogram[c];
  const std::array<std::uint8_t, 16> clut =
      PlaceColours(ChoosePalette(histogram, static_cast<std::size_t>(clutSize)), clutSize);

  // Each SAM colour -> the CLUT entry nearest to it.
  std::array<std::uint8_t, 128> entryOf{};
  for (int c = 0; c < 128; ++c) {
    // Ties go to the lowest entry: with the default CLUT, which holds colour 0 in places 0 and 8,
    // colour 0 maps to entry 0.
    int best = 0;
    for (int i = 1; i < clutSize; ++i)
      if (Distance(SamColour(c), SamColour(clut[static_cast<std::size_t>(i)])) <
          Distance(SamColour(c), SamColour(clut[static_cast<std::size_t>(best)])))
        best = i;
    entryOf[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(best);
  }

  // Must start as zeros, because the pixels are ORed into their bytes.
  std::vector<std::uint8_t> content(kDisplayBytes, 0);
  const auto width = static_cast<std::size_t>(indexed->width);
  for (std::size_t y = 0; y < kRows; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t entry = entryOf[indexed->colour[y * width + x]];
      std::uint8_t& byte = content[y * kRowBytes + (mode == 4 ? x / 2 : x / 4)];
      if (mode == 4) {
        // The left pixel takes the high four bits: entries 5 and 10 make 0x5A.
        byte |= static_cast<std::uint8_t>(x % 2 == 0 ? entry << 4 : entry);
      } else {
        const auto value = kMode3SwapsPixelBits ? static_cast<std::uint8_t>(((entry & 1) << 1) | (entry >> 1)) : entry;
        // The leftmost of four pixels takes the top two bits. With the swap, entries 1, 2, 3, 0
        // become values 2, 1, 3, 0 and make 0x9C.
        byte |= static_cast<std::uint8_t>(value << (6 - 2 * (x % 4)));
      }
    }
  }
  // Palette table: CLUT 0-15, the mode-3 store, the second flash phase the same, its store.
  const std::array<std::uint8_t, 4>& store = mode == 3 ? kFirstFourDefaults : kMode3Defaults;
  for (int phase = 0; phase < 2; ++phase) {
    content.insert(content.end(), clut.begin(), clut.end());
    content.insert(content.end(), store.begin(), store.end());
  }
  // With no line entries before it, this byte alone is the line table, and the content is 24,576 +
  // 40 + 1 = 24,617 bytes.
  content.push_back(kEndOfLineTable);
  return content;
}

}  // namespace pk
