#include "samfs/directory.h"

#include <algorithm>
#include <cstring>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/listingrow.h"

namespace pk {

int DecideDosFormat(const Document& doc) {
  const std::uint8_t* e0 = entry::At(doc, 0);
  if (std::memcmp(e0 + entry::kBdosSignature, "BDOS", 4) == 0) return kBDos;
  if (e0[entry::kDiskNameHead] == 0) return kSamDos;
  return kMasterDos;
}

int DirectorySize(const Document& doc, int dosFormat) {
  if (dosFormat != kMasterDos) return entry::kStandardSlots;
  return entry::kStandardSlots + 20 * entry::At(doc, 0)[entry::kExtraDirTracks];
}

std::vector<ListingRow> ScanDirectory(Document& doc) {
  doc.FileSlots.clear();
  doc.FileBroken.clear();
  doc.UsedSectors = 0;
  doc.CorruptedCount = 0;
  std::vector<ListingRow> rows;
  if (!doc.ImageLoaded) return rows;

  doc.DosFormat = DecideDosFormat(doc);
  doc.DirEntryCount = DirectorySize(doc, doc.DosFormat);
  chain::ChainLengths chains(doc.DiskImage);
  const int end = std::min(doc.DirEntryCount, entry::kMaxSlots);
  for (int slot = 0; slot < end; ++slot) {
    const std::uint8_t* e = entry::At(doc, slot);
    if (entry::IsFree(e)) {
      if (entry::EndsDirectory(e)) break;
      continue;
    }
    const bool good = chains.Yields(entry::FirstSector(e), entry::SectorCount(e));
    doc.FileSlots.push_back(static_cast<std::uint16_t>(slot));
    doc.FileBroken.push_back(!good);
    doc.UsedSectors += static_cast<int>(entry::SectorCount(e));
    if (!good) ++doc.CorruptedCount;
    rows.push_back(MakeListingRow(doc, slot, good));
  }
  return rows;
}

}  // namespace pk
