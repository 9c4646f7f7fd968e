/*
 * Works out from the raw image how a disk's directory is laid out and which files it lists. Entry
 * 0 decides the DOS format, the format decides how many slots there are, and Scan walks those
 * slots to fill the file list, the chain verdicts and the totals. ScanDirectory stores the result
 * in the document itself, ScannedState in a separate state, and the matching functions compare the
 * two to catch a document that has drifted from its image.
 */
#include "samfs/directory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "samfs/boot.h"
#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/listingrow.h"

namespace pk {

int DecideDosFormat(const Document& doc) {
  const std::uint8_t* e0 = entry::At(doc, 0);
  // Tested before the head byte, so this mark wins whatever that byte holds.
  if (std::memcmp(e0 + entry::kBdosSignature, "BDOS", 4) == 0) return kBDos;
  // SAM-DOS leaves byte 210 at 0, or at 0xFF on disks it formatted over old data.
  const std::uint8_t head = e0[entry::kDiskNameHead];
  if (head == 0 || head == 0xFF) return kSamDos;
  return kMasterDos;
}

int DirectorySize(const Document& doc, int dosFormat) {
  if (dosFormat != kMasterDos) return entry::kStandardSlots;
  // Zero is a case of its own below: the formula would give two slots fewer than the standard
  // directory.
  const int extra = std::min<int>(entry::At(doc, 0)[entry::kExtraDirTracks], entry::kMaxExtraDirTracks);
  // Track 4 sector 1 stays the boot sector: two slot positions fewer.
  return extra == 0 ? entry::kStandardSlots : entry::kStandardSlots + entry::kSlotsPerTrack * extra - 2;
}

namespace {

// The scan itself, into any directory state; rows only when asked for.
void Scan(const Document& doc, DirectoryState& state, std::vector<ListingRow>* rows) {
  state.FileSlots.clear();
  state.FileBroken.clear();
  state.UsedSectors = 0;
  state.CorruptedCount = 0;
  // Without an image the lists are empty and the totals zero, but DosFormat and DirEntryCount keep
  // their values.
  if (!doc.ImageLoaded) return;

  state.DosFormat = DecideDosFormat(doc);
  state.DirEntryCount = DirectorySize(doc, state.DosFormat);
  chain::ChainLengths chains(doc.DiskImage);
  const int end = std::min(state.DirEntryCount, entry::kMaxSlots);
  if (rows) rows->reserve(static_cast<std::size_t>(std::min(end, entry::kStandardSlots)));
  for (int slot = 0; slot < end; ++slot) {
    const std::uint8_t* e = entry::At(doc, slot);
    if (entry::IsFree(e)) {
      // A free entry either ends the directory or is a gap to step over, so listed slots ascend
      // but need not be consecutive.
      if (entry::EndsDirectory(e)) break;
      continue;
    }
    const bool good = chains.Yields(entry::FirstSector(e), entry::SectorCount(e));
    state.FileSlots.push_back(static_cast<std::uint16_t>(slot));
    state.FileBroken.push_back(!good);
    // Adds the counts the entries claim, so a sector shared by two files counts twice.
    state.UsedSectors += static_cast<int>(entry::SectorCount(e));
    if (!good) ++state.CorruptedCount;
    if (rows) rows->push_back(MakeListingRow(doc, slot, good));
  }
}

}  // namespace

void CopyListedBytes(const Document& doc, const CopyImageBytes& copy) {
  // Tracks 0-3 of side 0: the standard directory, entry 0 with what says how long it is.
  copy(0, entry::kStandardSlots * entry::kSize, 0, 1);
  // Reads entry 0 through doc, so a callback that fills doc's own image must have delivered the
  // first copy by now.
  const int end = std::min(DirectorySize(doc, DecideDosFormat(doc)), entry::kMaxSlots);
  if (end > entry::kStandardSlots)
    copy(entry::EntryOffset(entry::kStandardSlots), entry::EntryOffset(end) - entry::EntryOffset(entry::kStandardSlots),
         0, 1);
  copy(SectorOffset(kBootSector), kSectorSize, 0, 1);
  // Two link bytes from each of the 1,600 sectors, because ChainLengths reads every link,
  // whichever files are listed.
  copy(entry::kLinkTrack, 2, kSectorSize, kImageSectors);
  constexpr long kFirstBytes = 32;  // the file header and the code signature after it
  for (int slot = 0; slot < end; ++slot) {
    const std::uint8_t* e = entry::At(doc, slot);
    if (entry::IsFree(e)) continue;
    if (const SectorAddress first = entry::FirstSector(e); IsInsideImage(first))
      copy(SectorOffset(first), kFirstBytes, 0, 1);
  }
}

std::vector<ListingRow> ScanDirectory(Document& doc) {
  std::vector<ListingRow> rows;
  Scan(doc, doc, &rows);
  RebuildDiskName(doc);
  return rows;
}

DirectoryState ScannedState(const Document& doc) {
  DirectoryState state;
  // Scan leaves these two alone when no image is loaded, so they start from the document's values.
  state.DosFormat = doc.DosFormat;
  state.DirEntryCount = doc.DirEntryCount;
  Scan(doc, state, nullptr);
  return state;
}

namespace {

const char* MismatchedField(const Document& doc, bool compareVerdicts) {
  const DirectoryState fresh = ScannedState(doc);
  if (doc.DosFormat != fresh.DosFormat) return "DosFormat";
  if (doc.DirEntryCount != fresh.DirEntryCount) return "DirEntryCount";
  if (doc.FileSlots != fresh.FileSlots) return "FileSlots";
  if (doc.UsedSectors != fresh.UsedSectors) return "UsedSectors";
  // The length is compared even when verdicts are not, since FileBroken runs parallel to
  // FileSlots.
  if (doc.FileBroken.size() != doc.FileSlots.size()) return "FileBroken";
  if (compareVerdicts && doc.FileBroken != fresh.FileBroken) return "FileBroken";
  if (compareVerdicts && doc.CorruptedCount != fresh.CorruptedCount) return "CorruptedCount";
  return nullptr;
}

}  // namespace

Outcome<> DirectoryStateMatchesScan(const Document& doc, bool compareVerdicts) {
  if (!doc.ImageLoaded) return Done();
  if (const char* field = MismatchedField(doc, compareVerdicts))
    return Refuse(std::string("directory state out of step with the image (") + field + ")");
  return Done();
}

void AssertDirectoryStateMatchesScan([[maybe_unused]] const Document& doc) {
#ifndef NDEBUG
  // Passing false keeps outdated chain verdicts from aborting. With NDEBUG defined the body is
  // empty and no rescan is made.
  if (const Outcome<> matches = DirectoryStateMatchesScan(doc, false); !matches) {
    std::fprintf(stderr, "platterkin: %s\n", matches.Message().c_str());
    std::abort();
  }
#endif
}

}  // namespace pk
