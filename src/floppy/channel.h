#pragma once

#include <cstdint>
#include <string>

#include "base/outcome.h"

namespace pk {

// A way to a floppy drive: one attempt of each of the three sector-level requests, with no
// retries of its own (wholedisk.h makes the attempts). The drive is the BIOS's number (0 = A:);
// channels that reach one fixed device ignore it. A buffer holds count × 512 bytes. A request
// that failed is refused with the system's reason, in its words (empty when it gave none).
class FloppyChannel {
 public:
  virtual ~FloppyChannel() = default;

  // Tells the drive the format of the disk: tracks 0..lastTrack, sectorsPerTrack 512-byte sectors.
  virtual Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) = 0;
  // Reads count consecutive sectors of one track, from firstSector on.
  virtual Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                                std::uint8_t count, std::uint8_t firstSector) = 0;
  // Writes count consecutive sectors of one track, from firstSector on.
  virtual Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                                 const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) = 0;
  // The end of a whole-disk transfer: what was written reaches the disk, and the drive is let go
  // where the system would otherwise keep it from others. Refused when the written data could not
  // be flushed.
  virtual Outcome<> EndTransfer() { return Done(); }
};

// Where sector (cylinder, head, sector) lies in a drive read as one run of bytes, tracks
// interleaved by side: the order of the Linux floppy device and of DSK files.
constexpr long DriveOffset(int cylinder, int head, int sector) {
  return ((static_cast<long>(cylinder) * 2 + head) * 10 + sector - 1) * 512;
}

}  // namespace pk
