#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/diskimage.h"
#include "samfs/document.h"

namespace pk {

// A 128-bit content hash (XXH128), which tells disks and files apart by what they hold: the same
// bytes give the same hash, whatever container, name or slot they came in.
struct ContentHash {
  std::array<std::uint8_t, 16> bytes{};  // big-endian, as xxh128sum prints it
  // 32 lower-case hex digits, as xxh128sum prints it.
  std::string Hex() const;
  friend auto operator<=>(const ContentHash&, const ContentHash&) = default;
};

ContentHash HashBytes(std::span<const std::uint8_t> bytes);

// The disk's hash: its 1,600 sectors as the SAM reads them (side 0 tracks 0-79, then side 1, each
// track's sectors 1-10), so one disk kept as DSK, MGT, SAD or gzip-compressed has one hash.
ContentHash DiskContentHash(const ImageBuffer& image);

// A file's hash: of its content as extraction gives it (ExtractSamFile: the bytes after the
// header, so that `get IMAGE FILE - | xxh128sum` prints it), whatever its name, slot or sectors.
// `scratch` is the caller's buffer, so that many files share one allocation.
ContentHash FileContentHash(const Document& doc, int slot, std::vector<std::uint8_t>& scratch);

}  // namespace pk
