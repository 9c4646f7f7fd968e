/*
 * Works out file lengths from entry bytes and converts between sector-map bits, directory slots
 * and track/sector addresses.
 */
#include "samfs/direntry.h"

#include <algorithm>

namespace pk::entry {

namespace {
constexpr int kSide0DataSectors = 760;  // side 0 tracks 4..79
constexpr int kFirstDataTrack = 4;
}  // namespace

// Page byte 0x21 with no in-page bytes means 33 pages, 540,672 bytes, if the entry claims at least
// 1,061 sectors; with fewer it counts as 1 page, 16,384 bytes.
std::uint32_t SamLength(const std::uint8_t* e) {
  const std::uint32_t inPage = (e[kLengthInPage + 1] & 0x7Fu) * 256u + e[kLengthInPage];
  const std::uint32_t whole = e[kLengthPages] * 16'384u + inPage;
  if (kFileHeaderSize + whole <= SectorCount(e) * static_cast<std::uint32_t>(kSectorData)) return whole;
  return (e[kLengthPages] & 0x1Fu) * 16'384u + inPage;
}

// One extra track gives 98 slots: slots 80 to 97 lie in bits 1 to 9, two slots to a sector.
MapBitRange DirectoryMapBits(int dirEntryCount) {
  const int count = std::min(dirEntryCount, kMaxSlots);
  if (count <= kStandardSlots) return {};
  // From the sector after the boot sector to the sector of the last entry.
  const long last = EntryOffset(count - 1);
  return {static_cast<int>((EntryOffset(kStandardSlots) - kFirstDataOffset) / kSectorSize),
          static_cast<int>((last - kFirstDataOffset) / kSectorSize)};
}

// Bit 759 is track 79 sector 10; bit 760 is track 0x80 sector 1.
SectorAddress MapSectorAddress(int k) {
  if (k < kSide0DataSectors) {
    return {static_cast<std::uint8_t>(kFirstDataTrack + k / kSectorsPerTrack),
            static_cast<std::uint8_t>(k % kSectorsPerTrack + 1)};
  }
  k -= kSide0DataSectors;
  return {static_cast<std::uint8_t>(0x80 + k / kSectorsPerTrack), static_cast<std::uint8_t>(k % kSectorsPerTrack + 1)};
}

int MapBitOf(SectorAddress a) {
  if (a.sector < 1 || a.sector > kSectorsPerTrack) return -1;
  const int track = a.track & 0x7F;
  if (track >= kTracksPerSide) return -1;
  // Side 1 is settled before the directory-track test, since its tracks 0 to 3 hold data.
  if (a.track & 0x80) return kSide0DataSectors + track * kSectorsPerTrack + a.sector - 1;
  if (track < kFirstDataTrack) return -1;
  return (track - kFirstDataTrack) * kSectorsPerTrack + a.sector - 1;
}

}  // namespace pk::entry
