/*
 * Assembles a PNG in memory: PngFile writes the signature, then hands each chunk body to PngChunk,
 * which frames it with length and CRC, writing numbers through PngBE32. Header fields are not
 * checked against the rows, so a test can build an image whose header and pixels disagree.
 */
#pragma once

// PNG files built byte by byte for tests: any header fields, the rows as given (a filter byte,
// then the row), optional PLTE and tRNS chunks, each chunk with its CRC.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pk::test {

// Highest byte first, as PNG stores numbers: 0x00000102 is appended as 00 00 01 02.
inline void PngBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

inline void PngChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& data) {
  PngBE32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type letters and the data but not the length, so it starts here.
  const std::size_t at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PngBE32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

inline std::vector<std::uint8_t> PngFile(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type,
                                         const std::vector<std::uint8_t>& raw,
                                         const std::vector<std::uint8_t>& plte = {},
                                         const std::vector<std::uint8_t>& trns = {}, std::uint8_t interlace = 0) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  PngBE32(ihdr, w);
  PngBE32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, interlace});
  PngChunk(out, "IHDR", ihdr);
  if (!plte.empty()) PngChunk(out, "PLTE", plte);
  if (!trns.empty()) PngChunk(out, "tRNS", trns);
  // compress() reads the buffer's capacity from size and stores the packed length there, hence the
  // later resize.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

}  // namespace pk::test
