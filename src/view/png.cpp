/*
 * Turns PNG bytes into pixels and pixels into PNG bytes through libspng. Decoding checks the
 * signature and the header's size limits before it allocates any pixels, then takes one of two
 * routes, letting the library make RGBA or looking up palette indices here. Bad input comes back
 * as a refusal, while failed allocation or encoding throws. Encoding first tries to build a
 * palette and falls back to RGB at the 257th colour. A decoded picture must pass through the
 * background mix before it can be encoded, as the encoder takes pixels without alpha.
 */
#include "view/png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace pk {

namespace {

// Lets unique_ptr free the context on each early return and throw, so no path below frees it by
// hand.
struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// Ancillary chunks (text, ICC profiles) are kept in memory while reading; a file cannot make us
// hold more than this of them.
constexpr std::size_t kMaxChunkBytes = 64u << 20;

// Library codes that mean the same to a user share one sentence. A code not listed falls to the
// default, which uses the library's own text, so no failure goes without a reason.
std::string Why(int error) {
  switch (error) {
    case SPNG_ESIGNATURE:
      return "This is not a PNG picture.";
    case SPNG_IO_EOF:
    case SPNG_IO_ERROR:
    case SPNG_EOF:
    case SPNG_EIO:
      return "The PNG picture is cut short.";
    case SPNG_ENOIHDR:
    case SPNG_EIHDR_SIZE:
    case SPNG_EWIDTH:
    case SPNG_EHEIGHT:
      return "The PNG picture has no valid header.";
    case SPNG_EBIT_DEPTH:
      return "The PNG picture has an unknown bit depth.";
    case SPNG_ECOLOR_TYPE:
      return "The PNG picture has an unknown colour type.";
    case SPNG_ECHUNK_CRC:
      return "The PNG picture is damaged: a chunk's checksum does not match its bytes.";
    case SPNG_EPLTE_IDX:
      return "The PNG picture uses a colour its palette lacks.";
    case SPNG_ENOPLTE:
      return "The PNG picture has no palette for its colours.";
    case SPNG_EIDAT_TOO_SHORT:
    case SPNG_EIDAT_STREAM:
    case SPNG_EZLIB:
    case SPNG_EFILTER:
      return "The PNG picture's data are damaged.";
    case SPNG_ECHUNK_LIMITS:
      return "The PNG picture carries more than 64 MB of extra chunks.";
    default:
      return std::string("The PNG picture cannot be read: ") + spng_strerror(error) + ".";
  }
}

}  // namespace

Outcome<RgbaPicture> DecodePng(std::span<const std::uint8_t> png) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length is tested first because std::equal reads eight bytes from `png` without knowing
  // where it ends.
  if (png.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()))
    return Refuse("This is not a PNG picture.");
  const Context ctx(spng_ctx_new(0));
  if (!ctx) throw std::bad_alloc();
  // Damage in any chunk is refused, not only in the picture's own.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkBytes);
  // The context reads from the caller's bytes and holds no copy, so `png` must stay valid until
  // decoding is over.
  if (int e = spng_set_png_buffer(ctx.get(), png.data(), png.size()); e != 0) return Refuse(Why(e));
  spng_ihdr header{};
  if (int e = spng_get_ihdr(ctx.get(), &header); e != 0) return Refuse(Why(e));
  // Both limits are needed: 16,384 x 16,384 passes the side test but is 268,435,456 pixels and is
  // refused. Passing the side test also means the casts to int below lose nothing.
  if (header.width > kMaxPngSide || header.height > kMaxPngSide ||
      std::uint64_t{header.width} * header.height > kMaxPngPixels)
    return Refuse("The PNG picture is too large (" + std::to_string(header.width) + "x" +
                  std::to_string(header.height) +
                  "); pictures of up to 16384 pixels a side and 40 million in all are read.");
  RgbaPicture picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  const std::size_t pixels = std::size_t{header.width} * header.height;
  // For greyscale and RGB pictures libspng does the whole conversion to four bytes per pixel, and
  // SPNG_DECODE_TRNS turns a tRNS colour into alpha 0.
  if (header.color_type != SPNG_COLOR_TYPE_INDEXED) {
    std::size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); e != 0) return Refuse(Why(e));
    picture.rgba.resize(size);
    if (int e = spng_decode_image(ctx.get(), picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); e != 0)
      return Refuse(Why(e));
  } else {
    // The indices as stored, so that one beyond the palette is refused rather than shown as black.
    std::size_t size = 0;
    // SPNG_FMT_PNG keeps the file's bit depth, so the buffer holds packed indices, not one byte
    // per pixel.
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size); e != 0) return Refuse(Why(e));
    std::vector<std::uint8_t> packed(size);
    if (int e = spng_decode_image(ctx.get(), packed.data(), size, SPNG_FMT_PNG, 0); e != 0) return Refuse(Why(e));
    spng_plte palette{};
    if (int e = spng_get_plte(ctx.get(), &palette); e != 0) return Refuse(Why(e));
    spng_trns trns{};
    // A failed call here normally means that the picture has no tRNS chunk, so it is no refusal:
    // the pixels become opaque.
    const bool hasTrns = spng_get_trns(ctx.get(), &trns) == 0;
    const unsigned depth = header.bit_depth;
    // Each row starts on a whole byte, so the bits are rounded up: 5 pixels of 4 bits are 20 bits
    // and take 3 bytes.
    const std::size_t stride = (std::size_t{header.width} * depth + 7) / 8;
    picture.rgba.resize(pixels * 4);
    for (std::size_t y = 0; y < header.height; ++y)
      for (std::size_t x = 0; x < header.width; ++x) {
        const std::size_t bit = x * depth;
        // The leftmost pixel is in the highest bits. At depth 2, pixel 5 starts at bit 10: byte 1,
        // shifted right by 8 - 2 - 2 = 4 and masked with 3. No index crosses a byte, as the depths
        // are 1, 2, 4 and 8.
        const unsigned n = (packed[y * stride + bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (n >= palette.n_entries) return Refuse("The PNG picture uses a colour its palette lacks.");
        std::uint8_t* out = &picture.rgba[(y * header.width + x) * 4];
        out[0] = palette.entries[n].red;
        out[1] = palette.entries[n].green;
        out[2] = palette.entries[n].blue;
        // tRNS may list fewer entries than the palette has; the colours after its end are opaque.
        out[3] = hasTrns && n < trns.n_type3_entries ? trns.type3_alpha[n] : 255;
      }
  }
  // The chunks after the picture, to the end: their CRCs too.
  if (int e = spng_decode_chunks(ctx.get()); e != 0) return Refuse(Why(e));
  return picture;
}

// The result has the same size with three bytes per pixel in place of four. The background shows
// fully at alpha 0 and not at all at alpha 255.
Picture OverBackground(const RgbaPicture& picture, Rgb background) {
  Picture out;
  out.width = picture.width;
  out.height = picture.height;
  out.rgb.resize(picture.rgba.size() / 4 * 3);
  const std::uint8_t under[3] = {background.r, background.g, background.b};
  for (std::size_t i = 0, o = 0; i + 3 < picture.rgba.size(); i += 4, o += 3) {
    const unsigned alpha = picture.rgba[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 200 over black is (40000 + 127) / 255 =
    // 157, where plain division would give 156.
    for (int k = 0; k < 3; ++k)
      out.rgb[o + k] = static_cast<std::uint8_t>((picture.rgba[i + k] * alpha + under[k] * (255 - alpha) + 127) / 255);
  }
  return out;
}

// `picture.rgb` must hold width x height x 3 bytes, as the colour scan reads that many without a
// check.
std::vector<std::uint8_t> EncodePng(const Picture& picture, const PngWriteOptions& options) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  const std::size_t pixels = std::size_t{width} * height;

  // The colours, in order of first use, while there are at most 256, and each pixel's index. A
  // screen holds long runs of one colour and at most 16 colours: the last colour found is tried
  // first, then the palette from its start.
  spng_plte palette{};
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices(pixels);
  bool indexed = true;
  // Keys use only 24 bits, so this value matches none and the first pixel is always looked up.
  std::uint32_t last = 0xFFFFFFFF;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &picture.rgb[i * 3];
    const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    if (key != last) {
      const auto found = std::find(colours.begin(), colours.end(), key);
      if (found == colours.end()) {
        // A byte can number only 256 colours. At the next one the scan stops, and the part-filled
        // indices and palette are left out of the file.
        if (colours.size() == 256) {
          indexed = false;
          break;
        }
        // The palette and `colours` grow together, so a position in one is the index in the other.
        palette.entries[colours.size()] = {p[0], p[1], p[2], 255};
        colours.push_back(key);
        lastIndex = static_cast<std::uint8_t>(colours.size() - 1);
      } else {
        lastIndex = static_cast<std::uint8_t>(found - colours.begin());
      }
      last = key;
    }
    indices[i] = lastIndex;
  }
  palette.n_entries = static_cast<std::uint32_t>(colours.size());
  // For RGB the depth counts bits per sample, so it is 8 there too.
  const std::uint8_t depth = !indexed ? 8 : colours.size() <= 16 ? 4 : 8;

  std::vector<std::uint8_t> rows;
  if (indexed) {
    const std::size_t stride = (std::size_t{width} * depth + 7) / 8;
    // The rows must start as zeros because the 4-bit case below ORs two indices into each byte.
    rows.assign(stride * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
      const std::uint8_t* n = &indices[std::size_t{y} * width];
      std::uint8_t* row = &rows[y * stride];
      if (depth == 8) {
        std::copy(n, n + width, row);
      } else {
        // Even pixels go into the high half of the byte: indices 3 and 10 become 0x3A. An odd
        // width leaves the last low half 0.
        for (std::uint32_t x = 0; x < width; ++x)
          row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? n[x] << 4 : n[x]);
      }
    }
  }

  const Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) throw std::bad_alloc();
  // Without this option there would be no buffer to fetch from the library at the end.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, options.compressionLevel);
  // Palette pictures compress best unfiltered (zlib finds their runs of equal indices as they
  // stand), and choosing a filter for each row costs five trial encodings of it.
  if (indexed) spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = depth;
  header.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR;
  // Each later step runs only while `e` is 0, so the first error is the one reported.
  int e = spng_set_ihdr(ctx.get(), &header);
  if (e == 0 && indexed) e = spng_set_plte(ctx.get(), &palette);
  if (e == 0)
    e = indexed
            ? spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)
            : spng_encode_image(ctx.get(), picture.rgb.data(), picture.rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  std::size_t length = 0;
  void* buffer = e == 0 ? spng_get_png_buffer(ctx.get(), &length, &e) : nullptr;
  if (!buffer) throw std::runtime_error(std::string("the picture could not be written as PNG: ") + spng_strerror(e));
  // The buffer now belongs to this function and comes from malloc, so it is released with free,
  // even if the copy below throws.
  const std::unique_ptr<void, decltype(&std::free)> owned(buffer, &std::free);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace pk
