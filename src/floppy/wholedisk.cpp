#include "floppy/wholedisk.h"

namespace pk {

namespace {

// Drive A: in the numbering of the sector operations.
constexpr std::uint8_t kDriveA = 1;
constexpr std::uint8_t kLastTrack = kTracksPerSide - 1;

std::uint8_t BiosDrive(std::uint8_t drive) {
  return drive > 0 ? static_cast<std::uint8_t>(drive - 1) : drive;
}

template <typename Attempt>
bool WithRetries(Attempt attempt) {
  for (std::uint8_t i = 0; i < kDiskRetries; ++i) {
    if (attempt()) return true;
  }
  return false;
}

long TrackStart(int cylinder, int head) {
  return static_cast<long>(head) * kSideSize + static_cast<long>(cylinder) * kTrackSize;
}

TransferResult Failure(const FloppyChannel& channel, int cylinder, int head, int sector) {
  return TransferResult{false, cylinder, head, sector, channel.FailureReason()};
}

}  // namespace

bool SetMediaType(FloppyChannel& channel, std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.SetMediaType(bios, lastTrack, sectorsPerTrack); });
}

bool ReadSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                 std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.ReadSectors(bios, cylinder, head, buffer, count, firstSector); });
}

bool WriteSectors(FloppyChannel& channel, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head,
                  const std::uint8_t* buffer, std::uint8_t count, std::uint8_t firstSector) {
  const std::uint8_t bios = BiosDrive(drive);
  return WithRetries([&] { return channel.WriteSectors(bios, cylinder, head, buffer, count, firstSector); });
}

TransferResult ReadSamDisk(FloppyChannel& channel, ImageBuffer& image, const TransferProgress& progress) {
  // The drive may not know the format; whether it accepted it shows in the reads.
  SetMediaType(channel, 0, kLastTrack, kSectorsPerTrack);
  TransferResult result;
  for (int cylinder = 0; cylinder < kTracksPerSide && result.ok; ++cylinder) {
    for (int head = 0; head < kSides; ++head) {
      std::uint8_t* track = image.data() + TrackStart(cylinder, head);
      if (!ReadSectors(channel, kDriveA, static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head), track,
                       kSectorsPerTrack, 1)) {
        result = Failure(channel, cylinder, head, 0);
        break;
      }
    }
    if (result.ok && progress) progress(cylinder + 1);
  }
  channel.EndTransfer();
  return result;
}

TransferResult WriteSamDisk(FloppyChannel& channel, const ImageBuffer& image, const TransferProgress& progress) {
  SetMediaType(channel, 0, kLastTrack, kSectorsPerTrack);
  TransferResult result;
  for (int cylinder = 0; cylinder < kTracksPerSide && result.ok; ++cylinder) {
    for (int head = 0; head < kSides && result.ok; ++head) {
      for (std::uint8_t sector : kWriteOrder) {
        const std::uint8_t* bytes = image.data() + TrackStart(cylinder, head) + (sector - 1) * kSectorSize;
        if (!WriteSectors(channel, kDriveA, static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head), bytes,
                          1, sector)) {
          result = Failure(channel, cylinder, head, sector);
          break;
        }
      }
    }
    if (result.ok && progress) progress(cylinder + 1);
  }
  // A failed write has already stopped; what went before it still has to reach the disk.
  const bool flushed = channel.EndTransfer();
  if (result.ok && !flushed) result = Failure(channel, kTracksPerSide, 0, 0);
  return result;
}

std::string FailurePlace(const TransferResult& result) {
  if (result.cylinder >= kTracksPerSide) return "while flushing the disk";
  std::string place = "at cylinder " + std::to_string(result.cylinder) + " head " + std::to_string(result.head);
  if (result.sector > 0) place += " sector " + std::to_string(result.sector);
  return place;
}

}  // namespace pk
