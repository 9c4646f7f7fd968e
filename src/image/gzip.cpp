#include "image/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace pk::gzip {

namespace {
// zlib's window bits plus 16: a gzip header and trailer around the deflate data.
constexpr int kGzipWindowBits = 15 + 16;
// The smallest growth step; doubling alone would never leave zero.
constexpr std::size_t kChunk = 256 * 1024;
}  // namespace

bool HasMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

Outcome<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  std::string problem;
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  // The trailer's length (of the last member, modulo 4 GiB) is only a hint: the buffer is sized
  // from it, one byte over so that the end of the data shows without a second allocation, and
  // grows when the data holds more than it said.
  std::size_t hint = kChunk;
  if (data.size() >= 18) {
    const std::uint8_t* t = data.data() + data.size() - 4;
    hint = std::max<std::size_t>(t[0] | t[1] << 8 | t[2] << 16 | static_cast<std::size_t>(t[3]) << 24, 1);
  }
  bytes.resize(std::min(hint, limit) + 1);
  std::size_t produced = 0;
  for (;;) {
    // Room for one more byte than the limit, so that content of more than `limit` shows.
    if (produced == bytes.size()) {
      if (produced > limit) break;
      bytes.resize(std::min(std::max(2 * produced, kChunk), limit + 1));
    }
    zs.next_out = bytes.data() + produced;
    zs.avail_out = static_cast<uInt>(bytes.size() - produced);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced = bytes.size() - zs.avail_out;
    if (rc == Z_STREAM_END) {
      // Another member may follow; anything else after the data is ignored, as gzip does.
      if (!HasMagic(std::span(zs.next_in, zs.avail_in))) break;
      inflateReset(&zs);
      continue;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      problem = "the compressed data ends too soon";
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      problem = "the compressed data is damaged";
      break;
    }
  }
  inflateEnd(&zs);
  if (problem.empty() && produced > limit)
    problem = "it holds more than " + std::to_string(limit / (1024 * 1024)) + " MB when decompressed";
  if (!problem.empty()) return Refuse(std::move(problem));
  bytes.resize(produced);
  return bytes;
}

std::vector<std::uint8_t> Compress(std::span<const std::span<const std::uint8_t>> pieces) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  std::size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  // Sized for the worst case, so no call below has to stop for more output room.
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(total)) + 64);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    zs.next_in = const_cast<Bytef*>(pieces[i].data());
    zs.avail_in = static_cast<uInt>(pieces[i].size());
    const int flush = i + 1 == pieces.size() ? Z_FINISH : Z_NO_FLUSH;
    const int rc = deflate(&zs, flush);
    // An empty piece before the last may give Z_BUF_ERROR, which is harmless and passes; the last
    // call must reach Z_STREAM_END.
    if (rc == Z_STREAM_ERROR || (flush == Z_FINISH && rc != Z_STREAM_END)) {
      deflateEnd(&zs);
      throw std::runtime_error("gzip compression failed");
    }
  }
  // With no pieces the loop never ran, so the stream is finished here as a member with empty
  // content.
  if (pieces.empty() && deflate(&zs, Z_FINISH) != Z_STREAM_END) {
    deflateEnd(&zs);
    throw std::runtime_error("gzip compression failed");
  }
  out.resize(out.size() - zs.avail_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace pk::gzip
