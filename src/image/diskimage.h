#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pk {

// The one disk format: 2 sides of 80 tracks of 10 sectors of 512 bytes.
inline constexpr int kSides = 2;
inline constexpr int kTracksPerSide = 80;
inline constexpr int kSectorsPerTrack = 10;
inline constexpr int kSectorSize = 512;
inline constexpr int kTrackSize = kSectorsPerTrack * kSectorSize;  // 5,120
inline constexpr int kSideSize = kTracksPerSide * kTrackSize;      // 409,600
inline constexpr int kImageSize = kSides * kSideSize;              // 819,200
inline constexpr int kImageSectors = kImageSize / kSectorSize;     // 1,600

// The in-memory disk, side-major: all of side 0 (tracks 0..79, sectors 1..10), then side 1.
// Allocated once by its owner and never resized, copied or moved; loads overwrite it in place.
// Its content until the first image is written is unspecified.
class ImageBuffer {
 public:
  // Left uninitialised (make_unique_for_overwrite, which not every standard library has yet).
  ImageBuffer() : m_bytes(new std::uint8_t[kImageSize]) {}
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  std::uint8_t* data() { return m_bytes.get(); }
  const std::uint8_t* data() const { return m_bytes.get(); }
  static constexpr std::size_t size() { return kImageSize; }
  std::span<std::uint8_t, kImageSize> bytes() { return std::span<std::uint8_t, kImageSize>(m_bytes.get(), kImageSize); }
  std::span<const std::uint8_t, kImageSize> bytes() const {
    return std::span<const std::uint8_t, kImageSize>(m_bytes.get(), kImageSize);
  }
  std::uint8_t& operator[](std::size_t i) { return m_bytes[i]; }
  std::uint8_t operator[](std::size_t i) const { return m_bytes[i]; }

 private:
  std::unique_ptr<std::uint8_t[]> m_bytes;
};

// The two-byte sector address of the disk's own structures.
struct SectorAddress {
  std::uint8_t track = 0;   // bit 7: side; bits 0-6: track on that side
  std::uint8_t sector = 0;  // 1..10 on a well-formed disk
  friend bool operator==(SectorAddress, SectorAddress) = default;
};

// Position of a sector in the image, taking the bits exactly as they are: a track of 80..127 lands
// in side 1's half, a sector above 10 in a later track, sector 0 512 bytes before sector 1.
// Never fails; use IsInsideImage before touching the bytes.
constexpr long SectorOffset(std::uint8_t trackByte, std::uint8_t sectorByte) {
  return static_cast<long>(trackByte & 0x80) * 3200 + static_cast<long>(trackByte & 0x7F) * kTrackSize +
         (static_cast<long>(sectorByte) - 1) * kSectorSize;
}
constexpr long SectorOffset(SectorAddress a) {
  return SectorOffset(a.track, a.sector);
}

// The one check every address taken from disk data must pass before its sector is read or
// written: a sector number of at least 1 and all 512 bytes within the image.
constexpr bool IsInsideImage(std::uint8_t trackByte, std::uint8_t sectorByte) {
  return sectorByte >= 1 && SectorOffset(trackByte, sectorByte) + kSectorSize <= kImageSize;
}
constexpr bool IsInsideImage(SectorAddress a) {
  return IsInsideImage(a.track, a.sector);
}

// Index of an inside-the-image sector among the image's 1,600, in image order.
constexpr int SectorPosition(SectorAddress a) {
  return static_cast<int>(SectorOffset(a) / kSectorSize);
}

// Little- and big-endian fields at fixed offsets.
constexpr unsigned ReadLE16(const std::uint8_t* p) {
  return p[0] | (static_cast<unsigned>(p[1]) << 8);
}
constexpr unsigned ReadBE16(const std::uint8_t* p) {
  return (static_cast<unsigned>(p[0]) << 8) | p[1];
}
constexpr void WriteLE16(std::uint8_t* p, unsigned v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
constexpr void WriteBE16(std::uint8_t* p, unsigned v) {
  p[0] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace pk
