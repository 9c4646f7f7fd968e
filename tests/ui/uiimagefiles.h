#pragma once

#include <cstdint>
#include <string>

#include "image/imagefile.h"
#include "samfs/document.h"
#include "support/imagebuilder.h"

namespace uitest {

// A zeroed disk image with a few bytes poked in, saved to a file for the window to open. The
// pokes are the core tests' own helpers.
struct ImageBuilder {
  pk::Document doc;

  ImageBuilder() { pk::test::ZeroImage(doc); }

  std::uint8_t* entry(int slot) { return pk::test::EntryAt(doc, slot); }

  // A file entry: type byte, ten name bytes (blank padded), sector count and first sector.
  std::uint8_t* file(int slot, std::uint8_t type, const std::string& name, unsigned sectors = 0, std::uint8_t track = 0,
                     std::uint8_t sector = 0) {
    pk::test::PokeEntry(doc, slot, type, name.substr(0, 10), sectors, {track, sector});
    return entry(slot);
  }

  // A chain of consecutive sectors on side 0 starting at (track, 1), ending in (0, 0).
  void chain(std::uint8_t track, int count) {
    for (int i = 0; i < count; ++i) {
      const bool last = i == count - 1;
      pk::test::PokeLink(doc, {track, std::uint8_t(i + 1)},
                         last ? pk::SectorAddress{0, 0} : pk::SectorAddress{track, std::uint8_t(i + 2)});
    }
  }

  void plainDate(int slot, int d, int m, int y, int h, int n) {
    pk::test::PokeDate(doc, slot, std::uint8_t(d), std::uint8_t(m), std::uint8_t(y), std::uint8_t(h), std::uint8_t(n));
  }

  void save(const std::string& path) const { pk::WriteImageFile(path, doc.DiskImage); }
};

}  // namespace uitest
