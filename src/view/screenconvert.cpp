#include "view/screenconvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "samfs/screenmodes.h"
#include "view/png.h"
#include "view/resize.h"

namespace pk {

namespace {

constexpr int kRowBytes = 128;
constexpr int kRows = 192;

using Colour = std::array<float, 3>;

Colour ColourOf(Rgb rgb) {
  return {static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b)};
}
float Distance(const Colour& a, const Colour& b) {
  const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return dr * dr + dg * dg + db * db;
}
const std::array<Colour, 128>& SamColours() {
  static const std::array<Colour, 128> colours = [] {
    std::array<Colour, 128> c{};
    for (int i = 0; i < 128; ++i) c[static_cast<std::size_t>(i)] = ColourOf(SamColour(i));
    return c;
  }();
  return colours;
}
Colour PixelAt(const Picture& p, std::size_t i) {
  return {static_cast<float>(p.rgb[i * 3]), static_cast<float>(p.rgb[i * 3 + 1]), static_cast<float>(p.rgb[i * 3 + 2])};
}

Picture Filled(int width, int height, Rgb colour) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
    p.rgb[i] = colour.r;
    p.rgb[i + 1] = colour.g;
    p.rgb[i + 2] = colour.b;
  }
  return p;
}

// --- The picture at the mode's size ------------------------------------------------------------

// Any picture scaled into the screen keeping its shape: a screen is 256 x 192 square pixels in
// every mode, mode 3's 512 columns each half as wide. What the picture leaves free is background.
Picture Fit(const Picture& picture, const ScreenModeFacts& facts, Rgb background) {
  const double scale = std::min(256.0 / picture.width, 192.0 / picture.height);
  const int fittedWidth = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, 256);
  const int height = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, kRows);
  const int width = fittedWidth * facts.width / 256;
  const Picture scaled =
      width == picture.width && height == picture.height ? picture : ResizePicture(picture, width, height);
  Picture out = Filled(facts.width, kRows, background);
  const int left = (facts.width - width) / 2, top = (kRows - height) / 2;
  for (int y = 0; y < height; ++y)
    std::copy_n(scaled.rgb.begin() + static_cast<long>(y) * width * 3, width * 3,
                out.rgb.begin() + (static_cast<long>(y + top) * facts.width + left) * 3);
  return out;
}

// The sizes taken without fitting: the screen's own and the viewer's doubled one.
Outcome<Picture> AtModeSize(const Picture& picture, const ScreenModeFacts& facts) {
  const int w = picture.width, h = picture.height, mode = facts.mode;
  int stepX = 1, stepY = 1, repeatX = 1;
  if (mode != 3 && w == 256 && h == 192) {
  } else if (mode != 3 && w == 512 && h == 384) {
    stepX = stepY = 2;
  } else if (mode == 3 && w == 512 && h == 192) {
  } else if (mode == 3 && w == 512 && h == 384) {
    stepY = 2;
  } else if (mode == 3 && w == 256 && h == 192) {
    repeatX = 2;
  } else {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    return Refuse(mode != 3 ? "The picture is " + size + "; a mode " + std::to_string(mode) +
                                  " screen takes 256x192 (or 512x384, as the viewer shows it), or any size to fit."
                            : "The picture is " + size +
                                  "; a mode 3 screen takes 512x192 (or 512x384 or 256x192), or any size to fit.");
  }
  Picture out = Filled(facts.width, kRows, {});
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < facts.width; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y * stepY) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x / repeatX * stepX)) *
                               3;
      std::copy_n(picture.rgb.begin() + static_cast<long>(from), 3,
                  out.rgb.begin() + (static_cast<long>(y) * facts.width + x) * 3);
    }
  return out;
}

// --- The palette -------------------------------------------------------------------------------

// The picture's colours gathered into bins of 4 bits a gun (at most 4,096; the SAM's levels are 36
// apart), each with its mean and weight.
struct Bin {
  Colour mean{};
  double weight = 0;
};
std::vector<Bin> Histogram(const Picture& picture) {
  std::unordered_map<std::uint32_t, std::array<double, 4>> sums;
  const std::size_t pixels = picture.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &picture.rgb[i * 3];
    auto& s = sums[static_cast<std::uint32_t>(p[0] >> 4) << 8 | static_cast<std::uint32_t>(p[1] >> 4) << 4 |
                   static_cast<std::uint32_t>(p[2] >> 4)];
    s[0] += p[0];
    s[1] += p[1];
    s[2] += p[2];
    s[3] += 1;
  }
  std::vector<std::pair<std::uint32_t, Bin>> keyed;
  keyed.reserve(sums.size());
  for (const auto& [key, s] : sums)
    keyed.push_back(
        {key, Bin{{static_cast<float>(s[0] / s[3]), static_cast<float>(s[1] / s[3]), static_cast<float>(s[2] / s[3])},
                  s[3]}});
  // In key order, so that the choice never depends on the hash table's.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Bin> bins;
  bins.reserve(keyed.size());
  for (const auto& [key, bin] : keyed) bins.push_back(bin);
  return bins;
}

// `count` SAM colours for many: a k-medoids search over the 128. A greedy start adds, one at a
// time, the colour that lowers the picture's squared error most; then each place is offered every
// other SAM colour and takes the one that lowers the cost most, until no change helps. The cost is
// each colour's distance to its nearest palette colour, plus `second` times the distance to the
// next nearest: for dithering, which mixes the two, a palette that brackets the picture's colours
// does better than one that only comes near them.
std::vector<std::uint8_t> KMedoids(const std::vector<Bin>& bins, std::size_t count, float second) {
  const auto& sam = SamColours();
  const std::size_t n = bins.size();
  std::vector<float> d(n * 128);
  for (std::size_t b = 0; b < n; ++b)
    for (std::size_t c = 0; c < 128; ++c) d[b * 128 + c] = Distance(bins[b].mean, sam[c]);

  std::vector<std::uint8_t> chosen;
  std::vector<float> best(n, std::numeric_limits<float>::max());
  while (chosen.size() < count) {
    double bestGain = -1;
    int pick = -1;
    for (int c = 0; c < 128; ++c) {
      if (std::find(chosen.begin(), chosen.end(), c) != chosen.end()) continue;
      double gain = 0;
      for (std::size_t b = 0; b < n; ++b)
        gain += bins[b].weight * std::max(0.0f, best[b] - d[b * 128 + static_cast<std::size_t>(c)]);
      if (gain > bestGain) bestGain = gain, pick = c;
    }
    chosen.push_back(static_cast<std::uint8_t>(pick));
    for (std::size_t b = 0; b < n; ++b) best[b] = std::min(best[b], d[b * 128 + static_cast<std::size_t>(pick)]);
  }
  if (count < 2) second = 0;

  // Each bin's three nearest palette distances and the places of the first two.
  constexpr float kFar = std::numeric_limits<float>::max() / 4;
  std::vector<std::array<float, 3>> near(n);
  std::vector<std::array<std::size_t, 2>> nearAt(n);
  auto measure = [&] {
    double total = 0;
    for (std::size_t b = 0; b < n; ++b) {
      auto& v = near[b];
      v = {kFar, kFar, kFar};
      nearAt[b] = {count, count};
      for (std::size_t s = 0; s < count; ++s) {
        const float x = d[b * 128 + chosen[s]];
        if (x < v[0]) {
          v = {x, v[0], v[1]};
          nearAt[b] = {s, nearAt[b][0]};
        } else if (x < v[1]) {
          v = {v[0], x, v[1]};
          nearAt[b][1] = s;
        } else if (x < v[2]) {
          v[2] = x;
        }
      }
      total += bins[b].weight * (v[0] + second * (count > 1 ? v[1] : 0));
    }
    return total;
  };
  double total = measure();
  for (int sweep = 0; sweep < 4; ++sweep) {
    bool changed = false;
    for (std::size_t s = 0; s < count; ++s) {
      double bestTotal = total;
      int pick = -1;
      for (int c = 0; c < 128; ++c) {
        if (std::find(chosen.begin(), chosen.end(), c) != chosen.end()) continue;
        double t = 0;
        for (std::size_t b = 0; b < n && t < bestTotal; ++b) {
          const auto& v = near[b];
          // The two nearest without place s, then with colour c.
          float a = v[0], z = v[1];
          if (nearAt[b][0] == s) {
            a = v[1];
            z = v[2];
          } else if (nearAt[b][1] == s) {
            z = v[2];
          }
          const float x = d[b * 128 + static_cast<std::size_t>(c)];
          if (x < a) {
            z = a;
            a = x;
          } else if (x < z) {
            z = x;
          }
          t += bins[b].weight * (a + second * z);
        }
        if (t < bestTotal * (1 - 1e-9)) bestTotal = t, pick = c;
      }
      if (pick >= 0) {
        chosen[s] = static_cast<std::uint8_t>(pick);
        total = measure();
        changed = true;
      }
    }
    if (!changed) break;
  }
  return chosen;
}

// Palettes of up to `count` SAM colours for the picture: its own colours (each taken to its
// nearest SAM colour) when they fit, else the k-medoids choice. Without dithering that is the
// least error there can be. A dither mixes colours, and may do better with a palette that
// brackets the picture's colours than with one that only comes near them, so for dithering the
// k-medoids choices of both kinds are offered as well, for the caller to try.
std::vector<std::vector<std::uint8_t>> CandidatePalettes(const Picture& picture, std::size_t count, Dither dither) {
  std::unordered_map<std::uint32_t, std::uint8_t> seen;  // RGB -> nearest SAM colour, found once each
  std::array<bool, 128> used{};
  std::size_t distinct = 0;
  bool allSam = true;
  const std::size_t pixels = picture.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels && distinct <= count; ++i) {
    const std::uint8_t* p = &picture.rgb[i * 3];
    const std::uint32_t key = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    auto hit = seen.find(key);
    if (hit == seen.end()) {
      const int nearest = NearestSamColour({p[0], p[1], p[2]});
      hit = seen.emplace(key, static_cast<std::uint8_t>(nearest)).first;
      allSam = allSam && SamColour(nearest) == Rgb{p[0], p[1], p[2]};
    }
    if (!used[hit->second]) used[hit->second] = true, ++distinct;
  }
  std::vector<std::vector<std::uint8_t>> candidates;
  if (distinct <= count) {
    std::vector<std::uint8_t> colours;
    for (int c = 0; c < 128; ++c)
      if (used[static_cast<std::size_t>(c)]) colours.push_back(static_cast<std::uint8_t>(c));
    candidates.push_back(colours);
    if (dither == Dither::None || allSam) return candidates;
  }
  const std::vector<Bin> bins = Histogram(picture);
  if (distinct > count) candidates.push_back(KMedoids(bins, count, 0));
  if (dither != Dither::None) candidates.push_back(KMedoids(bins, count, 0.5f));
  return candidates;
}

// How far the colours the eye mixes stray from the source: the squared error after both pictures
// are averaged over 4x4 blocks. The judge between palettes for a dithered screen.
double MixedError(const Picture& source, const std::vector<std::uint8_t>& entries, const std::array<Colour, 16>& clut) {
  const int w = source.width;
  double total = 0;
  for (int y = 0; y + 4 <= source.height; y += 4)
    for (int x = 0; x + 4 <= w; x += 4) {
      Colour a{}, b{};
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const std::size_t i =
              static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x + dx);
          const Colour p = PixelAt(source, i);
          for (int k = 0; k < 3; ++k) {
            a[k] += p[k];
            b[k] += clut[entries[i]][k];
          }
        }
      total += Distance(a, b);
    }
  return total;
}

bool AllInDefaultPalette(const std::vector<std::uint8_t>& colours, std::size_t places) {
  return std::all_of(colours.begin(), colours.end(), [&](std::uint8_t c) {
    const auto end = kDefaultPalette.begin() + static_cast<long>(places);
    return std::find(kDefaultPalette.begin(), end, c) != end;
  });
}

// The CLUT of mode 3 or 4: colours all in the ROM's default places keep them; others go in
// ascending order, and the places left over keep the defaults.
std::array<std::uint8_t, 16> PlaceColours(std::vector<std::uint8_t> colours, int clutSize) {
  std::array<std::uint8_t, 16> clut = kDefaultPalette;
  if (clutSize == 4) std::copy(kDefaultMode3Palette.begin(), kDefaultMode3Palette.end(), clut.begin());
  if (std::all_of(colours.begin(), colours.end(), [&](std::uint8_t c) {
        return std::find(clut.begin(), clut.begin() + clutSize, c) != clut.begin() + clutSize;
      }))
    return clut;
  std::sort(colours.begin(), colours.end());
  std::copy(colours.begin(), colours.end(), clut.begin());
  return clut;
}

// --- Pixels to palette entries -----------------------------------------------------------------

// The Bayer 8x8 thresholds, 0..63.
constexpr std::array<std::array<int, 8>, 8> kBayer = {{{0, 32, 8, 40, 2, 34, 10, 42},
                                                       {48, 16, 56, 24, 50, 18, 58, 26},
                                                       {12, 44, 4, 36, 14, 46, 6, 38},
                                                       {60, 28, 52, 20, 62, 30, 54, 22},
                                                       {3, 35, 11, 43, 1, 33, 9, 41},
                                                       {51, 19, 59, 27, 49, 17, 57, 25},
                                                       {15, 47, 7, 39, 13, 45, 5, 37},
                                                       {63, 31, 55, 23, 61, 29, 53, 21}}};

// Each pixel's CLUT entry among those `choices(x, y)` offers (a list of entries), by the dither;
// the screen shows CLUT 0 to `shown` - 1.
template <class Choices>
std::vector<std::uint8_t> MapPixels(const Picture& picture, const std::array<Colour, 16>& clut, int shown,
                                    Dither dither, Choices&& choices, float carried = 1) {
  const int w = picture.width, h = picture.height;
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto pick = [&](const Colour& v, int x, int y) {
    const auto& list = choices(x, y);
    std::uint8_t best = list[0];
    float bestD = Distance(v, clut[best]);
    for (std::uint8_t e : list) {
      const float dd = Distance(v, clut[e]);
      if (dd < bestD) bestD = dd, best = e;
    }
    return best;
  };
  // Ordered dithering moves each pixel by up to half the palette's typical spacing: the mean
  // distance from each colour shown to its nearest other.
  float spread = 0;
  if (dither == Dither::Ordered) {
    double sum = 0;
    for (int a = 0; a < shown; ++a) {
      float nearest = std::numeric_limits<float>::max();
      for (int b = 0; b < shown; ++b)
        if (clut[static_cast<std::size_t>(a)] != clut[static_cast<std::size_t>(b)])
          nearest = std::min(nearest, Distance(clut[static_cast<std::size_t>(a)], clut[static_cast<std::size_t>(b)]));
      sum += nearest == std::numeric_limits<float>::max() ? 0 : std::sqrt(nearest);
    }
    spread = std::clamp(static_cast<float>(sum / shown), 16.0f, 128.0f);
  }
  // Floyd-Steinberg's error for this row and the next, with a pixel of margin each side.
  std::vector<Colour> here(static_cast<std::size_t>(w) + 2), below(static_cast<std::size_t>(w) + 2);
  for (int y = 0; y < h; ++y) {
    const bool leftward = dither == Dither::FloydSteinberg && y % 2 == 1;  // serpentine rows
    for (int i = 0; i < w; ++i) {
      const int x = leftward ? w - 1 - i : i;
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      Colour v = PixelAt(picture, at);
      if (dither == Dither::FloydSteinberg) {
        for (int k = 0; k < 3; ++k) v[k] = std::clamp(v[k] + here[static_cast<std::size_t>(x) + 1][k], 0.0f, 255.0f);
      } else if (dither == Dither::Ordered) {
        const float t = (static_cast<float>(kBayer[y & 7][x & 7]) + 0.5f) / 64.0f - 0.5f;
        for (int k = 0; k < 3; ++k) v[k] += t * spread;
      }
      const std::uint8_t e = pick(v, x, y);
      entries[at] = e;
      if (dither != Dither::FloydSteinberg) continue;
      const int ahead = leftward ? -1 : 1;
      const std::size_t c = static_cast<std::size_t>(x) + 1;
      for (int k = 0; k < 3; ++k) {
        const float err = (v[k] - clut[e][k]) * carried;
        here[c + ahead][k] += err * 7 / 16;
        below[c - ahead][k] += err * 3 / 16;
        below[c][k] += err * 5 / 16;
        below[c + ahead][k] += err * 1 / 16;
      }
    }
    std::swap(here, below);
    std::fill(below.begin(), below.end(), Colour{});
  }
  return entries;
}

std::array<Colour, 16> ClutColours(const std::array<std::uint8_t, 16>& clut) {
  std::array<Colour, 16> c{};
  for (std::size_t i = 0; i < 16; ++i) c[i] = SamColours()[clut[i]];
  return c;
}

void AppendPaletteTable(std::vector<std::uint8_t>& content, const std::array<std::uint8_t, 16>& clut, int mode) {
  // CLUT 0-15, the mode-3 store, the second flash phase the same, its store.
  std::array<std::uint8_t, 4> store = kDefaultMode3Palette;
  if (mode == 3) std::copy_n(kDefaultPalette.begin(), 4, store.begin());
  for (int phase = 0; phase < 2; ++phase) {
    content.insert(content.end(), clut.begin(), clut.end());
    content.insert(content.end(), store.begin(), store.end());
  }
  content.push_back(kEndOfLineTable);
}

// --- Modes 3 and 4 -----------------------------------------------------------------------------

// A screen made with one palette, and its mixed error when there were palettes to choose from.
struct Made {
  std::vector<std::uint8_t> content;
  double error = 0;
};

Made PixelScreen(const Picture& picture, const ScreenModeFacts& facts, Dither dither,
                 const std::vector<std::uint8_t>& palette) {
  const int clutSize = facts.colours;
  const std::array<std::uint8_t, 16> clut = PlaceColours(palette, clutSize);
  std::vector<std::uint8_t> all(static_cast<std::size_t>(clutSize));
  for (int i = 0; i < clutSize; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::vector<std::uint8_t> entries = MapPixels(
      picture, ClutColours(clut), clutSize, dither, [&](int, int) -> const std::vector<std::uint8_t>& { return all; });

  std::vector<std::uint8_t> content(facts.displayBytes, 0);
  const auto width = static_cast<std::size_t>(facts.width);
  for (std::size_t y = 0; y < kRows; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t entry = entries[y * width + x];
      if (facts.mode == 4) {
        content[y * kRowBytes + x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? entry << 4 : entry);
      } else {
        // The pixel value that shows the entry: the swap is its own inverse.
        const std::uint8_t value = kMode3PixelClut[entry];
        content[y * kRowBytes + x / 4] |= static_cast<std::uint8_t>(value << (6 - 2 * (x % 4)));
      }
    }
  AppendPaletteTable(content, clut, facts.mode);
  return {content, MixedError(picture, entries, ClutColours(clut))};
}

// --- Modes 1 and 2 -----------------------------------------------------------------------------

// Where a row of mode 1's Spectrum-style bitmap starts.
constexpr std::size_t Mode1RowStart(int y) {
  return static_cast<std::size_t>(((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2));
}

// The palette's two halves as lists of colours (indices into the working colours), 8 places each.
using Halves = std::array<std::array<int, 8>, 2>;

// Each cell's error with each pair of working colours (pairs i <= j), each pixel taking the nearer.
struct CellErrors {
  int colours = 0;
  std::vector<float> error;  // cell * colours * colours
  float At(std::size_t cell, int i, int j) const {
    return error[(cell * static_cast<std::size_t>(colours) + static_cast<std::size_t>(i)) *
                     static_cast<std::size_t>(colours) +
                 static_cast<std::size_t>(j)];
  }
};

// With dithering a cell can show mixes of its two colours, so a pixel counts the nearest of the
// two colours and three mixes between them.
CellErrors ErrorsOfCells(const Picture& picture, const std::vector<Colour>& working, int cellHeight, bool mixes) {
  const int n = static_cast<int>(working.size());
  const std::size_t cells = 32u * static_cast<std::size_t>(kRows / cellHeight);
  CellErrors e;
  e.colours = n;
  e.error.assign(cells * static_cast<std::size_t>(n * n), 0);
  std::vector<float> d(static_cast<std::size_t>(n));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < 256; ++x) {
      const Colour p = PixelAt(picture, static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x));
      for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = Distance(p, working[static_cast<std::size_t>(i)]);
      const std::size_t cell = static_cast<std::size_t>(y / cellHeight) * 32 + static_cast<std::size_t>(x / 8);
      float* row = &e.error[cell * static_cast<std::size_t>(n * n)];
      for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
          float v = std::min(d[static_cast<std::size_t>(i)], d[static_cast<std::size_t>(j)]);
          if (mixes && i != j) {
            const Colour& a = working[static_cast<std::size_t>(i)];
            const Colour& b = working[static_cast<std::size_t>(j)];
            for (float t : {0.25f, 0.5f, 0.75f})
              v = std::min(v,
                           Distance(p, {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t}));
          }
          row[i * n + j] += v;
        }
    }
  for (std::size_t cell = 0; cell < cells; ++cell)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j) e.error[(cell * n + i) * n + j] = e.error[(cell * n + j) * n + i];
  return e;
}

// The best pair a cell can take from one half: its error and the two places.
struct Pair {
  float error = std::numeric_limits<float>::max();
  int a = 0, b = 0;
};
Pair BestPair(const CellErrors& e, std::size_t cell, const std::array<int, 8>& half) {
  Pair best;
  for (int i = 0; i < 8; ++i)
    for (int j = i; j < 8; ++j) {
      const float v = e.At(cell, half[static_cast<std::size_t>(i)], half[static_cast<std::size_t>(j)]);
      if (v < best.error) best = {v, i, j};
    }
  return best;
}

// Improves the halves place by place: each place is offered every working colour its half lacks
// and keeps the one that lowers the picture's error most, until no change helps.
void ImproveHalves(const CellErrors& e, std::size_t cells, Halves& halves) {
  std::array<std::vector<float>, 2> bestIn;
  for (std::size_t h = 0; h < 2; ++h) {
    bestIn[h].resize(cells);
    for (std::size_t cell = 0; cell < cells; ++cell) bestIn[h][cell] = BestPair(e, cell, halves[h]).error;
  }
  double total = 0;
  for (std::size_t cell = 0; cell < cells; ++cell) total += std::min(bestIn[0][cell], bestIn[1][cell]);
  for (int sweep = 0; sweep < 3 && total > 0; ++sweep) {
    bool changed = false;
    for (std::size_t h = 0; h < 2; ++h) {
      auto& half = halves[h];
      const auto& other = bestIn[1 - h];
      for (int& place : half) {
        const int was = place;
        int pick = was;
        for (int c = 0; c < e.colours; ++c) {
          if (std::find(half.begin(), half.end(), c) != half.end()) continue;
          place = c;
          double t = 0;
          for (std::size_t cell = 0; cell < cells && t < total; ++cell)
            t += std::min(BestPair(e, cell, half).error, other[cell]);
          if (t < total * (1 - 1e-9)) total = t, pick = c;
        }
        place = pick;
        if (pick != was) {
          changed = true;
          for (std::size_t cell = 0; cell < cells; ++cell) bestIn[h][cell] = BestPair(e, cell, half).error;
        }
      }
    }
    if (!changed) break;
  }
}

// The part of a pixel's error that Floyd-Steinberg passes on in modes 1 and 2: a cell has two
// colours only, so error it cannot show piles up and would spill into the next cells as noise.
constexpr float kCellErrorCarried = 0.5f;

Made AttributeScreen(const Picture& picture, const ScreenModeFacts& facts, Dither dither,
                     const std::vector<std::uint8_t>& palette) {
  const std::size_t cells = 32u * static_cast<std::size_t>(kRows / facts.cellHeight);

  // Colours all from the ROM's palette start from its arrangement (dark colours, then bright);
  // others from the darker half and the lighter half of the palette.
  std::vector<std::uint8_t> colours;
  Halves halves{};
  if (AllInDefaultPalette(palette, 16)) {
    for (std::uint8_t c : kDefaultPalette)
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    for (int i = 0; i < 16; ++i)
      halves[static_cast<std::size_t>(i / 8)][static_cast<std::size_t>(i % 8)] = static_cast<int>(
          std::find(colours.begin(), colours.end(), kDefaultPalette[static_cast<std::size_t>(i)]) - colours.begin());
  } else {
    colours = palette;
    std::vector<int> byLight(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) byLight[i] = static_cast<int>(i);
    auto light = [&](int i) {
      const Rgb c = SamColour(colours[static_cast<std::size_t>(i)]);
      return 299 * c.r + 587 * c.g + 114 * c.b;
    };
    std::stable_sort(byLight.begin(), byLight.end(), [&](int a, int b) { return light(a) < light(b); });
    const std::size_t n = byLight.size(), dark = n > 8 ? n / 2 : n;
    for (std::size_t i = 0; i < 8; ++i) {
      halves[0][i] = byLight[std::min(i, dark - 1)];
      halves[1][i] = n > 8 ? byLight[std::min(dark + i, n - 1)] : byLight[std::min(i, n - 1)];
    }
  }
  std::vector<Colour> working;
  for (std::uint8_t c : colours) working.push_back(SamColours()[c]);
  const CellErrors errors = ErrorsOfCells(picture, working, facts.cellHeight, dither != Dither::None);
  ImproveHalves(errors, cells, halves);

  std::array<std::uint8_t, 16> clut{};
  for (std::size_t i = 0; i < 16; ++i) clut[i] = colours[static_cast<std::size_t>(halves[i / 8][i % 8])];

  // Each cell's INK and PAPER: the best pair in either half, BRIGHT saying which half.
  std::vector<std::array<std::uint8_t, 2>> pairOf(cells);  // CLUT entries: paper, ink
  std::vector<std::uint8_t> attribute(cells);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const Pair dim = BestPair(errors, cell, halves[0]), bright = BestPair(errors, cell, halves[1]);
    const bool useBright = bright.error < dim.error;
    const Pair& p = useBright ? bright : dim;
    const int base = useBright ? 8 : 0;
    pairOf[cell] = {static_cast<std::uint8_t>(base + p.a), static_cast<std::uint8_t>(base + p.b)};
    attribute[cell] = static_cast<std::uint8_t>((useBright ? 0x40 : 0) | p.a << 3 | p.b);  // FLASH clear
  }
  std::vector<std::uint8_t> two(2);
  const std::vector<std::uint8_t> entries = MapPixels(
      picture, ClutColours(clut), 16, dither,
      [&](int x, int y) -> const std::vector<std::uint8_t>& {
        const auto& p = pairOf[static_cast<std::size_t>(y / facts.cellHeight) * 32 + static_cast<std::size_t>(x / 8)];
        two[0] = p[0];
        two[1] = p[1];
        return two;
      },
      kCellErrorCarried);

  std::vector<std::uint8_t> content(facts.displayBytes, 0);
  for (int y = 0; y < kRows; ++y) {
    const std::size_t rowAt = facts.mode == 1 ? Mode1RowStart(y) : static_cast<std::size_t>(y) * 32;
    for (int x = 0; x < 256; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y / facts.cellHeight) * 32 + static_cast<std::size_t>(x / 8);
      // A pixel showing INK is a 1 bit; a cell of one colour shows PAPER throughout.
      if (entries[static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)] == pairOf[cell][1] &&
          pairOf[cell][1] != pairOf[cell][0])
        content[rowAt + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  for (std::size_t cell = 0; cell < cells; ++cell) content[facts.attributesAt + cell] = attribute[cell];
  AppendPaletteTable(content, clut, facts.mode);
  return {content, MixedError(picture, entries, ClutColours(clut))};
}

}  // namespace

int NearestSamColour(Rgb rgb) {
  const Colour c = ColourOf(rgb);
  int best = 0;
  for (int i = 1; i < 128; ++i)
    if (Distance(c, SamColours()[static_cast<std::size_t>(i)]) <
        Distance(c, SamColours()[static_cast<std::size_t>(best)]))
      best = i;
  return best;
}

Outcome<std::vector<std::uint8_t>> ScreenFromPicture(const Picture& picture, const ScreenOptions& options) {
  if (options.mode < 1 || options.mode > 4)
    return Refuse("There is no screen mode " + std::to_string(options.mode) + ": modes are 1 to 4.");
  if (picture.width <= 0 || picture.height <= 0) return Refuse("The picture is empty.");
  const ScreenModeFacts& facts = ScreenMode(options.mode);
  Outcome<Picture> sized =
      options.fit ? Outcome<Picture>(Fit(picture, facts, options.background)) : AtModeSize(picture, facts);
  if (!sized) return Refuse(sized.Message());
  // Each palette on offer makes a screen; the one whose mixed colours come nearest is kept.
  std::optional<Made> best;
  for (const auto& palette : CandidatePalettes(*sized, static_cast<std::size_t>(facts.colours), options.dither)) {
    Made made = facts.cellHeight ? AttributeScreen(*sized, facts, options.dither, palette)
                                 : PixelScreen(*sized, facts, options.dither, palette);
    if (!best || made.error < best->error) best = std::move(made);
  }
  return std::move(best->content);
}

Outcome<std::vector<std::uint8_t>> ScreenFromPictureFile(std::span<const std::uint8_t> file,
                                                         const ScreenOptions& options) {
  const Outcome<RgbaPicture> picture = DecodePng(file);
  if (!picture) return Refuse(picture.Message());
  return ScreenFromPicture(OverBackground(*picture, options.background), options);
}

std::optional<Dither> DitherByName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "none") return Dither::None;
  if (lower == "floyd-steinberg" || lower == "fs") return Dither::FloydSteinberg;
  if (lower == "ordered") return Dither::Ordered;
  return std::nullopt;
}

std::optional<Rgb> ColourByName(const std::string& text) {
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return std::nullopt;
  const unsigned long v = std::stoul(hex, nullptr, 16);
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

}  // namespace pk
