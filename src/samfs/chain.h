#pragma once

#include <array>
#include <cstdint>

#include "image/diskimage.h"
#include "samfs/direntry.h"

// Sector chains: each sector of a file holds 510 data bytes and, in its last two bytes, the
// address of the next. The next link depends only on the sector a link names, and the image has
// 1,600 sector positions, so a walk that has visited more than 1,600 sectors is in a loop that
// never ends: no walk needs more steps than that.
namespace pk::chain {

inline constexpr int kPositions = kImageSectors;  // 1,600

// True when the link ends a chain: a zero track byte or a zero sector number.
constexpr bool IsEnd(SectorAddress a) {
  return a.track == 0 || a.sector == 0;
}
// The link stored at the end of the sector at an inside-the-image address.
inline SectorAddress NextLink(const ImageBuffer& image, SectorAddress a) {
  const std::uint8_t* p = image.data() + SectorOffset(a);
  return {p[entry::kLinkTrack], p[entry::kLinkSector]};
}
// Stores the link to `next` ({0, 0} ends the chain) in the sector at `sector`.
inline void WriteLink(std::uint8_t* sector, SectorAddress next) {
  sector[entry::kLinkTrack] = next.track;
  sector[entry::kLinkSector] = next.sector;
}

// The one walk along a chain: calls visit(address, index) for the sectors from `first` in chain
// order, index 0 first, until the chain ends, a link leaves the image, `limit` sectors have been
// visited or visit returns false. Every address handed to visit has passed IsInsideImage.
// Gives how many sectors were visited (a refused one counts).
template <class Visit>
unsigned Walk(const ImageBuffer& image, SectorAddress first, unsigned limit, Visit&& visit) {
  SectorAddress link = first;
  unsigned visited = 0;
  while (visited < limit && !IsEnd(link) && IsInsideImage(link)) {
    const bool goOn = visit(link, visited);
    ++visited;
    if (!goOn) break;
    link = NextLink(image, link);
  }
  return visited;
}

// Where a file's chain fails to give it its sector count, if it does.
struct ChainBreak {
  enum class Kind {
    None,        // the chain yields `count` distinct sectors
    Ends,        // a zero link came first (`at` is that link)
    LeavesDisk,  // a link names a sector outside the image (`at` is that link)
    LoopsBack,   // a link names a sector the walk has read already (`at` is that sector)
  };
  Kind kind = Kind::None;
  SectorAddress at{0, 0};
  unsigned sectorsRead = 0;  // distinct sectors read before the break
};

// Walks the first `count` links from `first` and tells whether and where the chain breaks. A file
// is sound only when its chain gives `count` distinct sectors: a chain that comes back to a sector
// it has read repeats data no file was written with. At most 1,601 steps whatever the count.
ChainBreak FindBreak(const ImageBuffer& image, SectorAddress first, unsigned count);

// True when a walk from `first` yields `count` distinct sectors before it ends, leaves the image
// or comes back to a sector it has read (FindBreak finds no break).
bool Yields(const ImageBuffer& image, SectorAddress first, unsigned count);

// How many distinct sectors a walk yields from each link of one unchanging image, worked out once
// per sector position and shared by every entry; a whole directory costs O(1,600) steps at most.
class ChainLengths {
 public:
  // Reads every sector's link once, in image order: a walk along links read where they lie
  // waits for memory at every step.
  explicit ChainLengths(const ImageBuffer& image);
  // Distinct sectors a walk from `link` reads before it ends, leaves the image or comes back to
  // one it has read (at most 1,600).
  std::uint16_t From(SectorAddress link);
  bool Yields(SectorAddress first, unsigned count) { return count == 0 || From(first) >= count; }

 private:
  static constexpr std::int16_t kNowhere = -1;
  std::array<std::int16_t, kPositions>
      m_next;  // the position a sector links to; kNowhere for an end or a link out of the image
  std::array<std::uint16_t, kPositions> m_length;  // from the link to this position; valid once known
  std::array<std::uint8_t, kPositions> m_state;    // 0 unknown, 1 on the current walk, 2 known
  std::array<std::uint16_t, kPositions> m_path;    // the current walk's positions
};

}  // namespace pk::chain
