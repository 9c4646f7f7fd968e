/*
 * Hashes disks and files with 128-bit XXH3: both kinds go through HashBytes, which stores the
 * digest in canonical byte order so that it does not depend on the machine's endianness.
 */
#include "samfs/hashes.h"

#include <xxhash.h>

#include "samfs/files.h"

namespace pk {

std::string ContentHash::Hex() const {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text(2 * bytes.size(), '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // High nibble first: byte 0x3F becomes "3f".
    text[2 * i] = kHex[bytes[i] >> 4];
    text[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return text;
}

namespace {
ContentHash Canonical(XXH128_hash_t hash) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, hash);
  ContentHash out;
  std::copy(std::begin(canonical.digest), std::end(canonical.digest), out.bytes.begin());
  return out;
}
}  // namespace

ContentHash HashBytes(std::span<const std::uint8_t> bytes) {
  return Canonical(XXH3_128bits(bytes.data(), bytes.size()));
}

ContentHash DiskContentHash(const ImageBuffer& image) {
  // The buffer is side-major, sectors in order: the SAM's order already.
  return HashBytes(image.bytes());
}

ContentHash FileContentHash(const Document& doc, int slot, std::vector<std::uint8_t>& scratch) {
  // The whole of scratch is hashed next, so leftovers from an earlier file would change the
  // result.
  ExtractSamFileInto(doc, slot, scratch);
  return HashBytes(scratch);
}

}  // namespace pk
