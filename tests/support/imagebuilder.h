#pragma once

// Small helpers that build SAM disk images in memory for tests: a zeroed loaded document, and
// pokes for an entry, a chain, a map bit, a date. Every helper writes only the bytes it names.

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/newimage.h"

namespace pk::test {

// Makes the document hold an all-zero loaded image with empty directory state (SAM-DOS, 80 slots).
inline void ZeroImage(Document& doc) {
  std::fill_n(doc.DiskImage.data(), kImageSize, 0);
  doc.ImageLoaded = true;
  doc.ImageModified = false;
  doc.DosFormat = kSamDos;
  doc.DirEntryCount = entry::kStandardSlots;
  doc.FileSlots.clear();
  doc.FileBroken.clear();
  doc.UsedSectors = 0;
  doc.CorruptedCount = 0;
  doc.DiskName.clear();
}

// Makes the document hold a new empty image of the flavour, as the new-image command does.
inline void NewImage(Document& doc, int dosFormat, std::string_view name = {}) {
  ZeroImage(doc);
  // A test that asks for an image the core refuses is wrong itself.
  if (const Outcome<> made = WriteNewImage(doc.DiskImage, dosFormat, name); !made)
    throw std::invalid_argument(made.Message());
}

inline std::uint8_t* EntryAt(Document& doc, int slot) {
  return entry::At(doc, slot);
}
inline std::uint8_t* SectorAt(Document& doc, SectorAddress a) {
  return doc.DiskImage.data() + SectorOffset(a);
}

// Writes the name (8-bit bytes) into FileName, padded with blanks to ten.
inline void PokeName(Document& doc, int slot, std::string_view name) {
  std::uint8_t* e = EntryAt(doc, slot);
  for (int i = 0; i < entry::kFileNameLength; ++i) {
    e[entry::kFileName + i] = i < static_cast<int>(name.size()) ? static_cast<std::uint8_t>(name[i]) : ' ';
  }
}

// Writes type byte, name, SectorCount and FirstSector of a slot; the map is left alone.
inline void PokeEntry(Document& doc, int slot, std::uint8_t typeByte, std::string_view name, unsigned sectorCount = 0,
                      SectorAddress first = {0, 0}) {
  std::uint8_t* e = EntryAt(doc, slot);
  e[entry::kTypeByte] = typeByte;
  PokeName(doc, slot, name);
  WriteBE16(e + entry::kSectorCount, sectorCount);
  e[entry::kFirstSector] = first.track;
  e[entry::kFirstSector + 1] = first.sector;
}

// Sets the link in the last two bytes of a sector.
inline void PokeLink(Document& doc, SectorAddress from, SectorAddress to) {
  std::uint8_t* s = SectorAt(doc, from);
  s[entry::kLinkTrack] = to.track;
  s[entry::kLinkSector] = to.sector;
}

// Sets the slot's map bit for a well-formed data sector.
inline void PokeMapBit(Document& doc, int slot, SectorAddress a) {
  entry::SetMapBit(EntryAt(doc, slot), entry::MapBitOf(a));
}

// The data sectors of map bits first .. first + count - 1, in map order.
inline std::vector<SectorAddress> DataSectors(int first, int count) {
  std::vector<SectorAddress> out;
  for (int k = first; k < first + count; ++k) out.push_back(entry::MapSectorAddress(k));
  return out;
}

// Makes the slot's file occupy these sectors: FirstSector, SectorCount and map bits, links from
// each sector to the next and (0, 0) after the last, and `data` spread over the sectors' 510
// data bytes (header included; the rest stays as it was).
inline void PokeChain(Document& doc, int slot, std::span<const SectorAddress> sectors,
                      std::span<const std::uint8_t> data = {}) {
  std::uint8_t* e = EntryAt(doc, slot);
  WriteBE16(e + entry::kSectorCount, static_cast<unsigned>(sectors.size()));
  const SectorAddress first = sectors.empty() ? SectorAddress{0, 0} : sectors[0];
  e[entry::kFirstSector] = first.track;
  e[entry::kFirstSector + 1] = first.sector;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    if (entry::MapBitOf(sectors[i]) >= 0) PokeMapBit(doc, slot, sectors[i]);
    PokeLink(doc, sectors[i], i + 1 < sectors.size() ? sectors[i + 1] : SectorAddress{0, 0});
    const std::size_t from = i * entry::kSectorData;
    if (from < data.size()) {
      const std::size_t n = std::min<std::size_t>(entry::kSectorData, data.size() - from);
      std::copy_n(data.begin() + static_cast<long>(from), n, SectorAt(doc, sectors[i]));
    }
  }
}

inline void PokeDate(Document& doc, int slot, std::uint8_t d, std::uint8_t m, std::uint8_t y, std::uint8_t h,
                     std::uint8_t n) {
  std::uint8_t* stamp = EntryAt(doc, slot) + entry::kDateStamp;
  stamp[0] = d, stamp[1] = m, stamp[2] = y, stamp[3] = h, stamp[4] = n;
}

// Bytes 0, 1, 2, ... of a test content, varied enough that a shifted or missing sector shows.
inline std::vector<std::uint8_t> Pattern(std::size_t length, std::uint32_t seed = 1) {
  std::vector<std::uint8_t> out(length);
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return out;
}

// The largest MasterDOS directory (byte 255 = 35: 39 tracks, 778 slots), every slot a SAM CODE
// entry claiming `sectorCount` sectors from data sector (map bit) slot on. Every data sector links
// to the next in map order; the last links back to the first when `loop`, else to (0, 0). With
// 65,535 sectors and a loop, each chain runs round all 1,560 data sectors for ever.
inline void FullMasterDosDirectory(Document& doc, unsigned sectorCount, bool loop = true) {
  ZeroImage(doc);
  for (int slot = 0; slot < entry::kMaxSlots; ++slot) {
    PokeEntry(doc, slot, 0x13, "F" + std::to_string(slot), sectorCount, entry::MapSectorAddress(slot));
    entry::At(doc, slot)[entry::kExecPage] = 0xFF;
  }
  for (int k = 0; k < entry::kDataSectors; ++k) {
    const bool last = k + 1 == entry::kDataSectors;
    PokeLink(doc, entry::MapSectorAddress(k),
             last && !loop ? SectorAddress{0, 0} : entry::MapSectorAddress((k + 1) % entry::kDataSectors));
  }
  entry::At(doc, 0)[entry::kDiskNameHead] = '*';
  entry::At(doc, 0)[entry::kExtraDirTracks] = entry::kMaxExtraDirTracks;
}

// A copy of the image bytes, and the offsets at which the document's image now differs from it.
inline std::vector<std::uint8_t> Snapshot(const Document& doc) {
  return std::vector<std::uint8_t>(doc.DiskImage.data(), doc.DiskImage.data() + kImageSize);
}
inline std::vector<long> ChangedOffsets(const std::vector<std::uint8_t>& before, const Document& doc) {
  std::vector<long> out;
  for (long i = 0; i < kImageSize; ++i) {
    if (before[static_cast<std::size_t>(i)] != doc.DiskImage[static_cast<std::size_t>(i)]) out.push_back(i);
  }
  return out;
}

}  // namespace pk::test
