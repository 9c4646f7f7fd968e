#pragma once

#include <array>
#include <cstdint>

#include "image/diskimage.h"

// Walking sector chains. The next link depends only on the sector a link names, and the image
// has 1,600 sector positions, so a walk that has visited more than 1,600 sectors is in a loop
// that never ends: no walk needs more steps than that.
namespace pk::chain {

inline constexpr int kPositions = kImageSize / kSectorSize;  // 1,600

// True when the link ends a chain: a zero track byte or a zero sector number.
constexpr bool IsEnd(SectorAddress a) {
  return a.track == 0 || a.sector == 0;
}
// The link stored in the last two bytes of the sector at an inside-the-image address.
inline SectorAddress NextLink(const ImageBuffer& image, SectorAddress a) {
  const std::uint8_t* p = image.data() + SectorOffset(a);
  return {p[510], p[511]};
}

// True when a walk from `first` yields `count` sectors before it ends or leaves the image.
// Takes at most 1,601 steps whatever the count.
bool Yields(const ImageBuffer& image, SectorAddress first, unsigned count);

// How many sectors a walk yields from each link of one unchanging image, worked out once per
// sector position and shared by every entry; a whole directory costs O(1,600) steps at most.
class ChainLengths {
 public:
  static constexpr std::uint16_t kEndless = 0xFFFF;

  explicit ChainLengths(const ImageBuffer& image);
  // Sectors a walk from `link` yields, or kEndless for a walk that runs in a loop.
  std::uint16_t From(SectorAddress link);
  bool Yields(SectorAddress first, unsigned count) { return count == 0 || From(first) >= count; }

 private:
  const ImageBuffer& m_image;
  std::array<std::uint16_t, kPositions> m_length;  // from the link to this position; valid once known
  std::array<std::uint8_t, kPositions> m_state;    // 0 unknown, 1 on the current walk, 2 known
};

}  // namespace pk::chain
