#include "image/cpcdsk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace pk::cpcdsk {

namespace {

constexpr std::string_view kExtendedSignature = "EXTENDED CPC DSK File";
constexpr std::string_view kStandardSignature = "MV - CPC";
constexpr std::string_view kTrackSignature = "Track-Info";

// Disk information block.
constexpr std::size_t kHeaderSize = 256;
constexpr int kTracks = 0x30;          // +48 cylinders
constexpr int kSidesByte = 0x31;       // +49 sides
constexpr int kTrackSize = 0x32;       // +50 standard: size of every track block, little-endian
constexpr int kTrackSizeTable = 0x34;  // +52 extended: one byte per track, its size / 256

// Track information block.
constexpr std::size_t kTrackHeaderSize = 256;
constexpr int kSizeCode = 0x14;     // +20 standard: sector size code of the track
constexpr int kSectorCount = 0x15;  // +21
constexpr int kSectorList = 0x18;   // +24 eight bytes per sector
constexpr int kSectorInfoSize = 8;  // C, H, R, N, ST1, ST2, data length (extended, little-endian)

constexpr int kSizeCode512 = 2;  // 128 << 2
// Status bits that mean the sector was not read whole: ST1 missing address mark, no data, data
// error; ST2 missing data mark, data error, deleted data.
constexpr std::uint8_t kSt1Errors = 0x01 | 0x04 | 0x20;
constexpr std::uint8_t kSt2Errors = 0x01 | 0x20 | 0x40;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

Refusal Unsupported(const std::string& what) {
  return Refuse("unsupported DSK: " + what);
}

std::string Count(int n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Track(int cylinder, int side) {
  return "track " + std::to_string(cylinder) + " side " + std::to_string(side);
}

}  // namespace

bool HasSignature(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, kExtendedSignature) || StartsWith(bytes, kStandardSignature);
}

bool IsExtended(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, kExtendedSignature);
}

Outcome<> Read(std::span<const std::uint8_t> file, ImageBuffer& image) {
  if (file.size() < kHeaderSize) return Unsupported("the file ends inside its header");
  const bool extended = IsExtended(file);
  const int cylinders = file[kTracks];
  const int sides = file[kSidesByte];
  if (sides != kSides) return Unsupported(Count(sides, "side") + ", not 2");
  if (cylinders != kTracksPerSide) return Unsupported(Count(cylinders, "cylinder") + ", not 80");

  // Where each of the 1,600 sectors' data lies in the file, worked out and checked before
  // anything is copied.
  std::array<std::size_t, kImageSectors> source{};
  std::size_t trackAt = kHeaderSize;
  for (int block = 0; block < kSides * kTracksPerSide; ++block) {
    const int cylinder = block / kSides;
    const int side = block % kSides;
    const std::size_t size =
        extended ? static_cast<std::size_t>(file[kTrackSizeTable + block]) * 256 : ReadLE16(&file[kTrackSize]);
    if (size == 0) return Unsupported(Track(cylinder, side) + " is missing");
    if (size < kTrackHeaderSize || size > file.size() - trackAt)
      return Unsupported("the file ends inside " + Track(cylinder, side));
    const auto track = file.subspan(trackAt, size);
    if (!StartsWith(track, kTrackSignature)) return Unsupported(Track(cylinder, side) + " has no track header");
    const int count = track[kSectorCount];
    if (count != kSectorsPerTrack) return Unsupported(Track(cylinder, side) + " has " + Count(count, "sector"));

    std::size_t dataAt = kTrackHeaderSize;
    std::array<bool, kSectorsPerTrack + 1> seen{};
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* info = &track[kSectorList + i * kSectorInfoSize];
      const int id = info[2];
      const int sizeCode = info[3];
      auto sector = [&] { return Track(cylinder, side) + " sector " + std::to_string(id); };
      if (id < 1 || id > kSectorsPerTrack)
        return Unsupported(Track(cylinder, side) + " has a sector " + std::to_string(id));
      if (seen[static_cast<std::size_t>(id)])
        return Unsupported(Track(cylinder, side) + " has sector " + std::to_string(id) + " twice");
      seen[static_cast<std::size_t>(id)] = true;
      if (sizeCode != kSizeCode512) {
        return Unsupported(
            sector() + " is " +
            (sizeCode <= 7 ? std::to_string(128 << sizeCode) + " bytes" : "of size code " + std::to_string(sizeCode)) +
            ", not 512");
      }
      if ((info[4] & kSt1Errors) || (info[5] & kSt2Errors)) return Unsupported(sector() + " has a read error");
      // The standard kind stores every sector at the track's size; the extended kind gives each
      // sector's stored length, several copies for a weak sector.
      const std::size_t stored =
          extended ? ReadLE16(info + 6) : (track[kSizeCode] <= 7 ? std::size_t{128} << track[kSizeCode] : 0);
      if (stored != static_cast<std::size_t>(kSectorSize)) {
        if (extended && stored > static_cast<std::size_t>(kSectorSize) && stored % kSectorSize == 0)
          return Unsupported(sector() + " is weak (" + std::to_string(stored / kSectorSize) + " copies)");
        return Unsupported(sector() + " holds " + std::to_string(stored) + " bytes, not 512");
      }
      if (stored > size - dataAt) return Unsupported(Track(cylinder, side) + " ends inside its sectors");
      source[static_cast<std::size_t>(side * kTracksPerSide * kSectorsPerTrack + cylinder * kSectorsPerTrack + id -
                                      1)] = trackAt + dataAt;
      dataAt += stored;
    }
    trackAt += size;
  }

  for (std::size_t s = 0; s < source.size(); ++s)
    std::memcpy(image.data() + s * kSectorSize, file.data() + source[s], kSectorSize);
  return Done();
}

}  // namespace pk::cpcdsk
