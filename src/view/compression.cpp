/*
 * Reads how a directory entry says its file was packed and undoes the two known packings. Both
 * expanders work in one forward pass, treat a chosen escape value as the start of a run, and give
 * nothing when the input ends too soon. The byte form checks each block against the sizes in its
 * header; the nibble form stops once the display is full and appends the remaining bytes.
 */
#include "view/compression.h"

#include "samfs/direntry.h"

namespace pk {

namespace {
constexpr int kCompressionFlags = 220;  // +220 bits 2-3: MasterBASIC's save mode
}  // namespace

Compression CompressionOf(const std::uint8_t* entry) {
  // The mask leaves 0 to 3, each of which has an enumerator, so the cast is always valid: 0x0C
  // gives 3, ScreenNibbles.
  return static_cast<Compression>((entry[kCompressionFlags] >> 2) & 3);
}

std::optional<std::vector<std::uint8_t>> ExpandByteRuns(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  for (;;) {
    if (at >= data.size()) return std::nullopt;  // the closing zero is missing
    const unsigned headerLength = data[at];
    if (headerLength == 0) return out;
    // At least 5 keeps the fixed fields readable and stops headerLength - 5 from wrapping below.
    if (headerLength < 5 || at + 1 + headerLength > data.size()) return std::nullopt;
    const std::uint8_t escape = data[at + 1];
    const std::size_t packedLength = ReadLE16(&data[at + 2]);
    const std::size_t outputLength = ReadLE16(&data[at + 4]);
    const std::span<const std::uint8_t> spare = data.subspan(at + 6, headerLength - 5);
    const std::size_t begin = at + 1 + headerLength;
    if (begin + packedLength > data.size()) return std::nullopt;
    // Checked before any output, since three packed bytes can grow to 256.
    if (out.size() + outputLength > kMaxExpandedLength) return std::nullopt;
    const std::span<const std::uint8_t> packed = data.subspan(begin, packedLength);
    const std::size_t blockEnd = out.size() + outputLength;
    std::size_t nextSpare = 0;

    for (std::size_t i = 0; i < packed.size();) {
      if (packed[i] != escape) {
        if (out.size() >= blockEnd) return std::nullopt;
        out.push_back(packed[i++]);
        continue;
      }
      if (i + 1 >= packed.size()) return std::nullopt;
      if (packed[i + 1] == escape) {
        // The escape byte itself, then the next spare byte of the header.
        if (nextSpare >= spare.size() || out.size() + 2 > blockEnd) return std::nullopt;
        out.push_back(escape);
        out.push_back(spare[nextSpare++]);
        i += 2;
        continue;
      }
      if (i + 2 >= packed.size()) return std::nullopt;
      // A run is escape, value, count; a count of 0 means 256, as a run of none would be useless.
      const std::size_t count = packed[i + 2] == 0 ? 256 : packed[i + 2];
      if (out.size() + count > blockEnd) return std::nullopt;
      out.insert(out.end(), count, packed[i + 1]);
      i += 3;
    }
    // The loop has already refused too much output, so this catches a block that came out short.
    if (out.size() != blockEnd) return std::nullopt;
    at = begin + packedLength;
  }
}

std::optional<std::vector<std::uint8_t>> ExpandScreenNibbles(std::span<const std::uint8_t> data,
                                                             std::size_t displayBytes) {
  const std::size_t available = data.size() * 2;
  std::size_t read = 0;
  auto next = [&](unsigned& value) {
    if (read >= available) return false;
    const std::uint8_t byte = data[read / 2];
    value = (read % 2 == 0) ? byte >> 4 : byte & 0x0F;
    ++read;
    return true;
  };

  std::vector<std::uint8_t> out(displayBytes, 0);
  const std::size_t total = displayBytes * 2;
  std::size_t written = 0;
  // The packer walks two display rows of 128 bytes at once: the nibbles of each 256-byte block go
  // high then low nibble, alternating between its first and its second half.
  auto put = [&](unsigned value, std::size_t run) {
    for (; run > 0 && written < total; --run, ++written) {
      const std::size_t k = written;
      // Four nibbles fill one byte in each half: k = 0 to 3 go to byte 0 high, byte 128 high, byte
      // 0 low, byte 128 low; k = 4 moves on to byte 1.
      const std::size_t offset = (k >> 9) * 256 + (k & 1) * 128 + ((k >> 2) & 127);
      if (offset >= displayBytes) continue;
      if ((k & 2) == 0) {
        out[offset] = static_cast<std::uint8_t>((out[offset] & 0x0F) | (value << 4));
      } else {
        out[offset] = static_cast<std::uint8_t>((out[offset] & 0xF0) | value);
      }
    }
  };

  unsigned escape = 0;
  if (!next(escape)) return std::nullopt;
  while (written < total) {
    unsigned value = 0;
    if (!next(value)) return std::nullopt;
    if (value != escape) {
      put(value, 1);
      continue;
    }
    unsigned repeated = 0, count = 0;
    if (!next(repeated) || !next(count)) return std::nullopt;
    std::size_t run = 0;
    if ((count & 8) == 0) {
      run = (count & 7) + 4;
    } else {
      unsigned low = 0;
      if (!next(low)) return std::nullopt;
      // Long runs span 12 to 139, following on from the short 4 to 11: count 10 and low 5 give 37
      // + 12 = 49.
      run = (((count & 7) << 4) | low) + 12;
    }
    // A lone escape nibble can only be written as a run, so its lengths start at 1; the smallest
    // run is 4, so this cannot wrap.
    if (repeated == escape) run -= 3;
    put(repeated, run);
  }

  // The palette table and what follows were stored as they are, after padding to a whole byte
  // and any 0xFF filler.
  std::size_t rest = (read + 1) / 2;
  while (rest < data.size() && data[rest] == 0xFF) ++rest;
  out.insert(out.end(), data.begin() + static_cast<long>(rest), data.end());
  return out;
}

}  // namespace pk
