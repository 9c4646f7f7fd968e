#pragma once

// The images the fuzzer starts from: new images of every flavour, images with files added,
// deleted and renamed, hostile directories, and the real disks of tests/fixtures. An input's
// first byte picks one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk::fuzz {

inline std::vector<std::uint8_t> Bytes(const Document& doc) {
  return {doc.DiskImage.data(), doc.DiskImage.data() + kImageSize};
}

inline void WithFiles(Document& doc, int dosFormat, const char* name, int extraTracks) {
  const LocalTime when{24, 12, 1990, 18, 30};
  test::NewImage(doc, dosFormat, name);
  if (extraTracks) entry::At(doc, 0)[entry::kExtraDirTracks] = static_cast<std::uint8_t>(extraTracks);
  ScanDirectory(doc);
  const std::size_t sizes[] = {0, 501, 502, 3'000, 16'384, 40'000};
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    test::MustDo(
        AddSamFile(doc, test::Pattern(sizes[i], static_cast<std::uint32_t>(i)), "F" + std::to_string(i), when));
  test::MustDo(DeleteSamFile(doc, 1));
  test::MustDo(RenameSamFile(doc, 2, "RENAMED"));
}

// The real disks that are plain 819,200-byte images once decompressed (or a SAD's image).
inline void AddFixtures(std::vector<std::vector<std::uint8_t>>& bases) {
  for (const char* name :
       {"masterdos-extended-dir.mgt", "samdos-ff-name.mgt", "screens.mgt", "basic-program.mgt", "screens.sad"}) {
    std::vector<std::uint8_t> bytes = test::FixtureBytes(name);
    if (bytes.size() == static_cast<std::size_t>(kImageSize) + 22) bytes.erase(bytes.begin(), bytes.begin() + 22);
    if (bytes.size() == static_cast<std::size_t>(kImageSize)) bases.push_back(std::move(bytes));
  }
}

inline const std::vector<std::vector<std::uint8_t>>& BaseImages() {
  static const std::vector<std::vector<std::uint8_t>> bases = [] {
    std::vector<std::vector<std::uint8_t>> out;
    const auto owner = std::make_unique<Document>();  // 800K: not on the stack
    Document& doc = *owner;
    test::NewImage(doc, kSamDos);
    out.push_back(Bytes(doc));
    test::NewImage(doc, kMasterDos, "GAMES");
    out.push_back(Bytes(doc));
    test::NewImage(doc, kBDos, "SIXTEEN CHARS 16");
    out.push_back(Bytes(doc));
    WithFiles(doc, kSamDos, "", 0);
    out.push_back(Bytes(doc));
    WithFiles(doc, kMasterDos, "EXTRA", 2);
    out.push_back(Bytes(doc));
    WithFiles(doc, kBDos, "BDOS DISK", 0);
    out.push_back(Bytes(doc));

    // Every type code with flags, loops, broken links and both date encodings.
    test::ZeroImage(doc);
    for (int slot = 0; slot < 40; ++slot) {
      const auto type =
          static_cast<std::uint8_t>((slot % 32) | (slot % 3 == 0 ? 0x40 : 0) | (slot % 5 == 0 ? 0x80 : 0));
      const SectorAddress first = entry::MapSectorAddress(slot);
      test::PokeEntry(doc, slot, type, "T" + std::to_string(slot), slot % 4 == 0 ? 65535 : slot % 7, first);
      test::PokeLink(doc, first, slot % 2 ? first : SectorAddress{0xD0, static_cast<std::uint8_t>(slot)});
      std::uint8_t* e = entry::At(doc, slot);
      e[entry::kLengthPages] = static_cast<std::uint8_t>(slot * 7);
      e[entry::kExecPage] = static_cast<std::uint8_t>(slot * 11);
      test::PokeDate(doc, slot, 5, slot % 2 ? 7 : 0xB8, 99, 0x4B, 0x2A);
    }
    out.push_back(Bytes(doc));

    // A MasterDOS directory that fills the whole image, every chain in one long loop.
    test::FullMasterDosDirectory(doc, 65535);
    out.push_back(Bytes(doc));
    AddFixtures(out);
    return out;
  }();
  return bases;
}

}  // namespace pk::fuzz
