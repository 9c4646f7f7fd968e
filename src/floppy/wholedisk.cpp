/*
 * Copies a whole disk between an image in memory and a floppy channel, cylinder by cylinder and
 * head by head within each. Every sector operation goes through WithRetries, which repeats a
 * failed request before giving up. Reading takes a track per request, writing a single sector, so
 * a failed write can name its sector. The first failure that outlasts its retries ends the copy
 * and is noted in stoppedAt, and the channel's EndTransfer is called in either case.
 */
#include "floppy/wholedisk.h"

namespace pk {

namespace {

// Drive A: in the numbering of the sector operations.
constexpr std::uint8_t kDriveA = 1;
// Tracks count from 0, so the last one is the number of tracks less one.
constexpr std::uint8_t kLastTrack = kTracksPerSide - 1;

// Drive 1 becomes BIOS drive 0 and 2 becomes 1. Drive 0 stays 0 instead of wrapping to 255, so the
// 0 given to SetMediaType and the kDriveA given to reads and writes reach the same drive.
std::uint8_t BiosDrive(std::uint8_t drive) {
  return drive > 0 ? static_cast<std::uint8_t>(drive - 1) : drive;
}

// Stops at the first success; otherwise the last attempt's refusal is the one returned. Each
// attempt repeats the whole request, so a track read that failed halfway starts again at the
// beginning of its buffer.
template <typename Attempt>
Outcome<> WithRetries(Attempt attempt) {
  Outcome<> last = Done();
  for (std::uint8_t i = 0; i < kDiskRetries; ++i) {
    last = attempt();
    if (last) return last;
  }
  return last;
}

// In memory all of head 0's tracks come before head 1's, so consecutive tracks of the copying
// loops lie a side apart.
long TrackStart(int cylinder, int head) {
  return static_cast<long>(head) * kSideSize + static_cast<long>(cylinder) * kTrackSize;
}

// The refusal of a transfer that stopped at this place, noted where the caller asked for it.
Outcome<> StoppedAt(const Outcome<>& failed, TransferPlace place, TransferPlace* stoppedAt) {
  if (stoppedAt) *stoppedAt = place;
  return Refuse(failed.Message());
}

}  // namespace

Outcome<> SetMediaType(FloppyChannel& channel, std::uint8_t drive, std::uint8_t lastTrack,
                       std::uint8_t sectorsPerTrack) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.SetMediaType(bios, lastTrack, sectorsPerTrack); });
}

Outcome<> ReadSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                      std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.ReadSectors(bios, cylinder, head, buffer, count, firstSector); });
}

Outcome<> WriteSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                       const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.WriteSectors(bios, cylinder, head, buffer, count, firstSector); });
}

Outcome<> ReadSamDisk(FloppyChannel& channel, ImageBuffer& image, const TransferProgress& progress,
                      TransferPlace* stoppedAt) {
  // The drive may not know the format; whether it accepted it shows in the reads.
  static_cast<void>(SetMediaType(channel, 0, kLastTrack, kSectorsPerTrack));
  Outcome<> result = Done();
  for (int cylinder = 0; cylinder < kTracksPerSide && result; ++cylinder) {
    for (int head = 0; head < kSides; ++head) {
      std::uint8_t* track = image.data() + TrackStart(cylinder, head);
      if (const Outcome<> read = ReadSectors(channel, kDriveA, static_cast<std::uint8_t>(cylinder),
                                             static_cast<std::uint8_t>(head), track, kSectorsPerTrack, 1);
          !read) {
        // Sector 0 stands for the whole track, as one request covers all its sectors; real sectors
        // count from 1.
        result = StoppedAt(read, {cylinder, head, 0}, stoppedAt);
        break;
      }
    }
    // Reported once both heads are done, as the number of finished cylinders: 1 after cylinder 0.
    if (result && progress) progress(cylinder + 1);
  }
  // Only a write has anything to flush: a read's end cannot fail it.
  static_cast<void>(channel.EndTransfer());
  return result;
}

Outcome<> WriteSamDisk(FloppyChannel& channel, const ImageBuffer& image, const TransferProgress& progress,
                       TransferPlace* stoppedAt) {
  static_cast<void>(SetMediaType(channel, 0, kLastTrack, kSectorsPerTrack));
  Outcome<> result = Done();
  for (int cylinder = 0; cylinder < kTracksPerSide && result; ++cylinder) {
    for (int head = 0; head < kSides && result; ++head) {
      for (std::uint8_t sector : kWriteOrder) {
        // Sector numbers start at 1 but bytes at 0: sector 3 lies two sectors into the track.
        const std::uint8_t* bytes = image.data() + TrackStart(cylinder, head) + (sector - 1) * kSectorSize;
        if (const Outcome<> written = WriteSectors(channel, kDriveA, static_cast<std::uint8_t>(cylinder),
                                                   static_cast<std::uint8_t>(head), bytes, 1, sector);
            !written) {
          result = StoppedAt(written, {cylinder, head, sector}, stoppedAt);
          // Leaves the sector loop only; the failed result then ends the two outer loops.
          break;
        }
      }
    }
    if (result && progress) progress(cylinder + 1);
  }
  // A failed write has already stopped; what went before it still has to reach the disk.
  const Outcome<> flushed = channel.EndTransfer();
  // An earlier write failure keeps its own message and place. A cylinder one past the last marks a
  // failed flush, which FailurePlace recognizes.
  if (result && !flushed) result = StoppedAt(flushed, {kTracksPerSide, 0, 0}, stoppedAt);
  return result;
}

// Cylinder 5, head 1, sector 3 gives "at cylinder 5 head 1 sector 3"; with sector 0 the text ends
// after the head.
std::string FailurePlace(const TransferPlace& place) {
  if (place.cylinder >= kTracksPerSide) return "while flushing the disk";
  std::string text = "at cylinder " + std::to_string(place.cylinder) + " head " + std::to_string(place.head);
  if (place.sector > 0) text += " sector " + std::to_string(place.sector);
  return text;
}

}  // namespace pk
