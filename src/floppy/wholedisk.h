#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "floppy/channel.h"
#include "image/diskimage.h"

namespace pk {

// Attempts each sector operation makes, the first included.
inline constexpr std::uint8_t kDiskRetries = 3;

// The three sector operations. The drive is counted from 1 (1 = A:, 2 = B:) and handed to the
// channel as drive − 1; drive 0 is handed on as 0. Each makes up to kDiskRetries attempts, with
// nothing in between, and is done at the first that succeeds; else refused with the last
// attempt's reason.
Outcome<> SetMediaType(FloppyChannel& channel, std::uint8_t drive, std::uint8_t lastTrack,
                       std::uint8_t sectorsPerTrack);
Outcome<> ReadSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                      std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector);
Outcome<> WriteSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                       const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector);

// The sectors of a track in the order a whole-disk write puts them down: odd ones first, so that
// a drive that is slow to take the next request still catches each sector on the first turn.
inline constexpr std::array<std::uint8_t, kSectorsPerTrack> kWriteOrder = {1, 3, 5, 7, 9, 2, 4, 6, 8, 10};

// Where a whole-disk transfer stopped: the first operation that still failed after its attempts
// (sector is 0 for a whole-track read; cylinder is kTracksPerSide when flushing the written disk
// failed at the end).
struct TransferPlace {
  int cylinder = 0;
  int head = 0;
  int sector = 0;
};

// Called on the transfer's thread after each cylinder that was done whole (1..80).
using TransferProgress = std::function<void(int cylindersDone)>;

// Reads the whole floppy in drive A: into the image, one track per request, cylinder 0 head 0,
// cylinder 0 head 1, cylinder 1 head 0 and so on; stops at the first track that cannot be read,
// refused with the system's reason (which may be empty) and, in `stoppedAt` when given, the
// place. The image then holds the tracks read before it; the rest is as it was.
Outcome<> ReadSamDisk(FloppyChannel& channel, ImageBuffer& image, const TransferProgress& progress = {},
                      TransferPlace* stoppedAt = nullptr);
// Writes the image onto the floppy in drive A:, one sector per request, in kWriteOrder within
// each track and the tracks in the order of ReadSamDisk; stops at the first sector that cannot be
// written, leaving everything after it untouched, refused as ReadSamDisk is.
Outcome<> WriteSamDisk(FloppyChannel& channel, const ImageBuffer& image, const TransferProgress& progress = {},
                       TransferPlace* stoppedAt = nullptr);

// "at cylinder C head H" (reads), "at cylinder C head H sector S" (writes), or "while flushing
// the disk" for a failure in the end of a write.
std::string FailurePlace(const TransferPlace& place);

}  // namespace pk
