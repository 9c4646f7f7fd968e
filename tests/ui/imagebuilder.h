#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "image/diskimage.h"
#include "image/imagefile.h"

namespace uitest {

// A zeroed disk image with a few bytes poked in: entries, chains, disk fields.
struct ImageBuilder {
  pk::ImageBuffer image;

  ImageBuilder() { std::fill(image.data(), image.data() + pk::kImageSize, 0); }

  std::uint8_t* entry(int slot) { return image.data() + slot * 256; }

  // A file entry: type byte, ten name bytes (blank padded), sector count and first sector.
  std::uint8_t* file(int slot, std::uint8_t type, const std::string& name, unsigned sectors = 0, std::uint8_t track = 0,
                     std::uint8_t sector = 0) {
    std::uint8_t* e = entry(slot);
    e[0] = type;
    std::memset(e + 1, ' ', 10);
    std::memcpy(e + 1, name.data(), std::min<std::size_t>(name.size(), 10));
    pk::WriteBE16(e + 11, sectors);
    e[13] = track;
    e[14] = sector;
    return e;
  }

  // A chain of consecutive sectors on side 0 starting at (track, 1), ending in (0, 0).
  void chain(std::uint8_t track, int count) {
    for (int i = 0; i < count; ++i) {
      std::uint8_t* s = image.data() + pk::SectorOffset(track, std::uint8_t(i + 1));
      const bool last = i == count - 1;
      s[510] = last ? 0 : track;
      s[511] = last ? 0 : std::uint8_t(i + 2);
    }
  }

  void plainDate(int slot, int d, int m, int y, int h, int n) {
    std::uint8_t* e = entry(slot) + 245;
    e[0] = std::uint8_t(d);
    e[1] = std::uint8_t(m);
    e[2] = std::uint8_t(y);
    e[3] = std::uint8_t(h);
    e[4] = std::uint8_t(n);
  }

  void save(const std::string& path) const { pk::WriteImageFile(path, image); }
};

}  // namespace uitest
