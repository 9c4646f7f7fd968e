// libFuzzer target over the PNG reader: any bytes as a PNG file. A picture it accepts stays within
// its limits, and written back (as the viewer writes pictures) reads back the same.
//
// Almost every change to a PNG file breaks a chunk's CRC, and the reader refuses the file before
// it decodes anything; a change to the compressed picture also breaks zlib's Adler-32 at the
// stream's end. So each input is read twice: as it is (the checks themselves are read code too),
// and with its checksums made right again, so that the change reaches the decoding.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_require.h"
#include "view/png.h"

using pk::fuzz::Require;

namespace {

std::uint32_t ReadBE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void WriteBE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Inflating a stream of a few kilobytes to learn its Adler-32 stops here: the reader's own limit
// refuses larger pictures long before.
constexpr std::size_t kMaxInflated = 4u << 20;

// Makes the zlib stream of the first run of IDAT chunks end with the Adler-32 of what it inflates
// to, where it inflates to its end. `idat` holds the offsets in the file of each chunk's data and
// their lengths.
void MendAdler(std::vector<std::uint8_t>& png, const std::vector<std::pair<std::size_t, std::size_t>>& idat) {
  std::vector<std::uint8_t> stream;
  for (const auto& [at, length] : idat) stream.insert(stream.end(), png.begin() + at, png.begin() + at + length);
  if (stream.size() < 2 + 4) return;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return;  // raw deflate: the header and trailer are ours
  static std::vector<std::uint8_t>& out = *new std::vector<std::uint8_t>(kMaxInflated);
  z.next_in = stream.data() + 2;
  z.avail_in = static_cast<uInt>(stream.size() - 2);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const std::size_t used = 2 + z.total_in;
  const std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (status != Z_STREAM_END || used + 4 > stream.size()) return;
  std::uint8_t trailer[4];
  WriteBE32(trailer,
            static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), out.data(), static_cast<uInt>(produced))));
  // Back from the stream's offsets to the file's, across the chunks.
  std::size_t offset = 0;
  for (const auto& [at, length] : idat) {
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t s = used + i;
      if (s >= offset && s < offset + length) png[at + (s - offset)] = trailer[i];
    }
    offset += length;
  }
}

// The file with every whole chunk's CRC, and the picture's Adler-32, as they should be.
std::vector<std::uint8_t> WithChecksumsMended(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> png(bytes.begin(), bytes.end());
  std::vector<std::pair<std::size_t, std::size_t>> idat;
  bool idatDone = false;
  struct Chunk {
    std::size_t at, length;
  };
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = ReadBE32(&png[at]);
    if (length > png.size() - at - 12) break;
    chunks.push_back({at, length});
    const bool isIdat = std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT");
    if (isIdat && !idatDone) idat.emplace_back(at + 8, length);
    if (!isIdat && !idat.empty()) idatDone = true;
    at += 12 + std::size_t{length};
  }
  MendAdler(png, idat);
  for (const Chunk& c : chunks)
    WriteBE32(&png[c.at + 8 + c.length],
              static_cast<std::uint32_t>(crc32(0, &png[c.at + 4], static_cast<uInt>(c.length + 4))));
  return png;
}

void Read(std::span<const std::uint8_t> bytes) {
  const pk::Outcome<pk::RgbaPicture> picture = pk::DecodePng(bytes);
  if (!picture) {
    Require(!picture.Message().empty(), "a refusal says why");
    return;
  }
  const auto& p = *picture;
  Require(p.width > 0 && p.height > 0 && static_cast<std::uint32_t>(p.width) <= pk::kMaxPngSide &&
              static_cast<std::uint32_t>(p.height) <= pk::kMaxPngSide,
          "sides within the limit");
  Require(p.rgba.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4,
          "four bytes a pixel");
  // Small pictures only: encoding is not what is fuzzed here.
  if (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) > 64 * 64) return;
  const pk::Picture opaque = pk::OverBackground(p, pk::Rgb{0, 0, 0});
  const pk::Outcome<pk::RgbaPicture> again = pk::DecodePng(pk::EncodePng(opaque, {1}));
  Require(static_cast<bool>(again), "a written picture reads back");
  const pk::Picture back = pk::OverBackground(*again, pk::Rgb{0, 0, 0});
  Require(back == opaque, "a written picture reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Read(bytes);
  const std::vector<std::uint8_t> mended = WithChecksumsMended(bytes);
  if (!std::equal(mended.begin(), mended.end(), bytes.begin(), bytes.end())) Read(mended);
  return 0;
}
