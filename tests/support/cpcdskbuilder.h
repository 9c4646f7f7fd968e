#pragma once

// Builds CPC DSK files (the extended kind and the standard "MV - CPC" kind) in memory for tests:
// a whole disk of the SAM format from a side-major image, with a hook that may spoil any track.

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pk::test {

struct CpcSector {
  std::uint8_t c = 0, h = 0, r = 1, n = 2, st1 = 0, st2 = 0;
  std::vector<std::uint8_t> data;  // the stored bytes (the extended kind's data length)
};

struct CpcDskSpec {
  bool extended = true;
  int cylinders = 80;
  int sides = 2;
  // Called for each track in file order with its sectors (1 to 10, from the image); may change,
  // reorder, add or remove them, or clear `present` to leave the track out (extended kind only).
  std::function<void(int cylinder, int side, std::vector<CpcSector>& sectors, bool& present)> edit;
};

// The bytes of a CPC DSK file holding the side-major image (819,200 bytes; tracks beyond it are
// filled with zeros).
inline std::vector<std::uint8_t> BuildCpcDsk(std::span<const std::uint8_t> image, const CpcDskSpec& spec = {}) {
  std::vector<std::uint8_t> file(256, 0);
  const char* signature =
      spec.extended ? "EXTENDED CPC DSK File\r\nDisk-Info\r\n" : "MV - CPCEMU Disk-File\r\nDisk-Info\r\n";
  std::memcpy(file.data(), signature, std::strlen(signature));
  std::memcpy(file.data() + 0x22, "platterkin", 10);
  file[0x30] = static_cast<std::uint8_t>(spec.cylinders);
  file[0x31] = static_cast<std::uint8_t>(spec.sides);
  std::size_t standardSize = 0;
  for (int cylinder = 0; cylinder < spec.cylinders; ++cylinder) {
    for (int side = 0; side < spec.sides; ++side) {
      std::vector<CpcSector> sectors;
      for (int s = 1; s <= 10; ++s) {
        CpcSector sector;
        sector.c = static_cast<std::uint8_t>(cylinder);
        sector.h = static_cast<std::uint8_t>(side);
        sector.r = static_cast<std::uint8_t>(s);
        sector.data.assign(512, 0);
        const std::size_t at = static_cast<std::size_t>(side) * 409'600 + static_cast<std::size_t>(cylinder) * 5'120 +
                               static_cast<std::size_t>(s - 1) * 512;
        if (at + 512 <= image.size()) std::memcpy(sector.data.data(), image.data() + at, 512);
        sectors.push_back(std::move(sector));
      }
      bool present = true;
      if (spec.edit) spec.edit(cylinder, side, sectors, present);
      const std::size_t index = static_cast<std::size_t>(cylinder * spec.sides + side);
      if (!present) continue;  // size 0 in the table: no track
      std::vector<std::uint8_t> track(256, 0);
      std::memcpy(track.data(), "Track-Info\r\n", 12);
      track[0x10] = static_cast<std::uint8_t>(cylinder);
      track[0x11] = static_cast<std::uint8_t>(side);
      track[0x14] = 2;
      track[0x15] = static_cast<std::uint8_t>(sectors.size());
      track[0x16] = 0x18;
      track[0x17] = 0xE5;
      for (std::size_t i = 0; i < sectors.size() && 0x18 + i * 8 + 8 <= 256; ++i) {
        std::uint8_t* info = &track[0x18 + i * 8];
        const CpcSector& s = sectors[i];
        info[0] = s.c, info[1] = s.h, info[2] = s.r, info[3] = s.n, info[4] = s.st1, info[5] = s.st2;
        info[6] = static_cast<std::uint8_t>(s.data.size() & 0xFF);
        info[7] = static_cast<std::uint8_t>(s.data.size() >> 8);
        track.insert(track.end(), s.data.begin(), s.data.end());
      }
      if (spec.extended) {
        track.resize((track.size() + 255) / 256 * 256, 0);
        file[0x34 + index] = static_cast<std::uint8_t>(track.size() / 256);
      } else {
        standardSize = track.size();
      }
      file.insert(file.end(), track.begin(), track.end());
    }
  }
  if (!spec.extended) {
    file[0x32] = static_cast<std::uint8_t>(standardSize & 0xFF);
    file[0x33] = static_cast<std::uint8_t>(standardSize >> 8);
  }
  return file;
}

}  // namespace pk::test
