/*
 * Converts between an RGB picture in memory and PNG bytes, with zlib doing the packing. Encoding
 * puts a filter byte before each row, compresses all rows as one stream and wraps it in chunks.
 * Decoding first walks the chunks to collect header, palette and compressed data, and checks the
 * header before sizing the pixel buffers from it. It then unpacks the rows, undoes their filters
 * from top to bottom, since a row can depend on the one above, and turns the samples into 8-bit
 * RGB.
 */
#include "cli/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pk::cli {

namespace {

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Highest byte first, as PNG stores its numbers: 0x00000102 goes out as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutBE32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers type and data but not the length before them. The start is kept as an offset
  // because the inserts may move the vector's memory, which would leave a pointer dangling.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutBE32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;

  std::vector<std::uint8_t> header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace

  // Each row starts with its filter type, 0: the bytes as they are.
  std::vector<std::uint8_t> raw;
  // One byte more per row for the filter type: a picture 2 wide and 3 high takes (6 + 1) * 3 = 21
  // bytes.
  raw.reserve((rowBytes + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = picture.rgb.begin() + static_cast<long>(y * rowBytes);
    raw.insert(raw.end(), row, row + static_cast<long>(rowBytes));
  }
  // compressBound gives the largest size the packed data can reach. compress2 then overwrites
  // packedSize with the real length, and the resize below cuts the buffer to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace pk::cli

namespace pk::cli {

namespace {

std::uint32_t BE32(const std::uint8_t* p) {
  // The casts come before the shifts because a byte alone is promoted to a signed int, which
  // cannot hold 0x80 or more shifted left by 24.
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

int Paeth(int a, int b, int c) {
  // Picks whichever of a (left), b (above) and c (upper left) is nearest to a + b - c. With 10, 20
  // and 15 the estimate is 15, the distances are 5, 5 and 0, and c wins. Ties go to a, then b; the
  // format fixes that order, and another one would garble the picture.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

Outcome<Picture> DecodePng(std::span<const std::uint8_t> png) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()))
    return Refuse("This is not a PNG picture.");
  std::uint32_t width = 0, height = 0;
  int depth = 0, colourType = -1;
  std::vector<std::uint8_t> idat, palette;
  // Length, type and CRC take 4 bytes each, so a chunk needs at least 12. The condition also keeps
  // the subtraction in the next check from wrapping below zero.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BE32(&png[at]);
    // The length is compared with what is left instead of being added to the position, as a huge
    // length could overflow the sum where size_t has 32 bits.
    if (length > png.size() - at - 12) return Refuse("The PNG picture is cut short.");
    const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    const std::uint8_t* data = &png[at + 8];
    if (type == "IHDR" && length >= 13) {
      width = BE32(data);
      height = BE32(data + 4);
      depth = data[8];
      colourType = data[9];
      if (data[12] != 0) return Refuse("Interlaced PNG pictures are not read; save the picture without interlacing.");
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
    } else if (type == "IDAT") {
      // One compressed stream may be spread over several of these chunks, so they are joined in
      // file order before unpacking.
      idat.insert(idat.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (colourType < 0 || width == 0 || height == 0) return Refuse("The PNG picture has no header.");
  // Bounds the memory a header can ask for: at 4 channels of 16 bits the rows take at most (4096 *
  // 8 + 1) * 4096 bytes, about 134 million.
  if (width > 4096 || height > 4096)
    return Refuse("The PNG picture is too large (" + std::to_string(width) + "x" + std::to_string(height) + ").");
  int channels = 0;
  switch (colourType) {
    case 0:
      channels = 1;
      break;
    case 2:
      channels = 3;
      break;
    case 3:
      channels = 1;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      return Refuse("The PNG picture has an unknown colour type.");
  }
  const bool depthOk =
      depth == 8 || depth == 16 || ((colourType == 0 || colourType == 3) && (depth == 1 || depth == 2 || depth == 4));
  if (!depthOk || (colourType == 3 && depth == 16)) return Refuse("The PNG picture has an unknown bit depth.");
  const std::size_t bitsPerPixel = static_cast<std::size_t>(channels) * static_cast<std::size_t>(depth);
  // Rows are padded to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
  const std::size_t stride = (width * bitsPerPixel + 7) / 8;
  // The distance in bytes to the left neighbour that the filters use. It is 6 for RGB at 16 bits
  // and never below 1, so that packed pixels refer to the byte before.
  const std::size_t bpp = std::max<std::size_t>(1, bitsPerPixel / 8);
  std::vector<std::uint8_t> raw((stride + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // uncompress also succeeds when the stream yields fewer bytes than the buffer holds, so the size
  // has to match as well.
  if (uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) != Z_OK || rawSize != raw.size())
    return Refuse("The PNG picture's data are damaged.");

  // The row above the first one counts as all zeros, which is what the filters expect.
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      // a, b and c are bytes with their filter already undone, taken from row and previous; the
      // raw input would give wrong sums. Left of the first pixel they count as 0.
      const int a = i >= bpp ? row[i - bpp] : 0, b = previous[i], c = i >= bpp ? previous[i - bpp] : 0;
      int v = in[i];
      switch (filter) {
        case 0:
          break;
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          return Refuse("The PNG picture's data are damaged.");
      }
      // Filter sums wrap at 256, and the cast does that: 200 + 100 = 300 is stored as 44.
      row[i] = static_cast<std::uint8_t>(v);
    }
    for (std::size_t x = 0; x < width; ++x) {
      auto sample = [&](int channel) -> unsigned {
        const std::size_t bit = (x * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)) *
                                static_cast<std::size_t>(depth);
        // A 16-bit sample has its high byte first, so this keeps the upper 8 bits and drops the
        // rest.
        if (depth == 16) return row[bit / 8];
        if (depth == 8) return row[bit / 8];
        // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 starts at bit 2, so the
        // byte is shifted right by 8 - 2 - 2 = 4 and masked with 3.
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
      };
      std::uint8_t* out = &picture.rgb[(y * width + x) * 3];
      if (colourType == 3) {
        const unsigned index = sample(0);
        if (index * 3 + 2 >= palette.size()) return Refuse("The PNG picture uses a colour its palette lacks.");
        std::copy_n(&palette[index * 3], 3, out);
      } else if (colourType == 0 || colourType == 4) {
        unsigned g = sample(0);
        // Stretches the grey range so that the largest sample becomes 255: at depth 2, 1 becomes 1
        // * 255 / 3 = 85 and 3 becomes 255.
        if (depth < 8) g = g * 255 / ((1u << depth) - 1);
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(g);
      } else {
        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(sample(k));
      }
    }
    // The finished row becomes the one above the next. The old buffer needs no clearing, as each
    // byte of row is written before it is read.
    std::swap(previous, row);
  }
  return picture;
}

}  // namespace pk::cli
