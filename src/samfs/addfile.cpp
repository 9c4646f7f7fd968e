#include <algorithm>
#include <array>

#include "samfs/chain.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/newfile.h"

namespace pk {

namespace {

using SectorMap = std::array<std::uint8_t, entry::kSectorMapLength>;

// First free slot, erased or never used, within the directory's bounds; -1 when there is none.
int FindFreeSlot(const Document& doc, int end) {
  for (int slot = 0; slot < end; ++slot) {
    if (entry::IsFree(entry::At(doc, slot))) return slot;
  }
  return -1;
}

// What the chain walks of MarkChain have covered so far.
struct ChainMarks {
  std::array<bool, chain::kPositions> complete{};         // every sector from here on is marked
  std::array<std::uint16_t, chain::kPositions> seenBy{};  // the walk that visited a position last
  std::uint16_t walks = 0;
};

// Marks in `used` the data sectors the chain of the entry visits, up to its SectorCount. The next
// link depends only on the sector, so a walk that reaches a sector from which everything on is
// marked already, or comes back to one of its own, has nothing new ahead: entries whose chains
// share one long loop cost one walk between them.
void MarkChain(const Document& doc, const std::uint8_t* e, SectorMap& used, ChainMarks& marks) {
  const std::uint16_t walk = ++marks.walks;
  std::array<std::uint16_t, chain::kPositions> path;
  std::size_t length = 0;
  bool toTheEnd = false;  // the walk met the chain's end, its loop, or a sector walked to the end
  const unsigned count = entry::SectorCount(e);
  const unsigned steps = chain::Walk(doc.DiskImage, entry::FirstSector(e), count, [&](SectorAddress a, unsigned) {
    const auto position = static_cast<std::size_t>(SectorPosition(a));
    if (marks.complete[position] || marks.seenBy[position] == walk) {
      toTheEnd = true;
      return false;
    }
    marks.seenBy[position] = walk;
    path[length++] = static_cast<std::uint16_t>(position);
    // By position, as links name sectors: a track byte of 80 on side 0 lands on side 1.
    const int k = static_cast<int>(position) - entry::MapBitPosition(0);
    if (k >= 0 && k < entry::kDataSectors) entry::SetMapBitIn(used.data(), k);
    return true;
  });
  if (steps < count) toTheEnd = true;  // the chain ended or left the image first
  if (toTheEnd) {
    for (std::size_t i = 0; i < length; ++i) marks.complete[path[i]] = true;
  }
}

// The sectors the directory's files occupy, plus the sectors that hold MasterDOS extra
// directory slots, which no map marks and which must never be handed out. `revealedAfter` is the
// new file's slot when it is the slot that ends the directory (else -1): the directory goes on
// after it once the file is there, and the entries that come to light are files too. Their maps
// and the sectors their chains run through are kept off: they show as they are, nothing of
// theirs is overwritten.
SectorMap UsedSectorUnion(const Document& doc, int end, int revealedAfter) {
  SectorMap used{};
  ChainMarks marks;
  for (int slot = 0; slot < end; ++slot) {
    const std::uint8_t* e = entry::At(doc, slot);
    if (!entry::IsFree(e)) {
      for (int i = 0; i < entry::kSectorMapLength; ++i) used[i] |= e[entry::kSectorMap + i];
      if (revealedAfter >= 0 && slot > revealedAfter) MarkChain(doc, e, used, marks);
    }
    if (entry::EndsDirectory(e) && slot != revealedAfter) break;
  }
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  for (int k = directory.first; k <= directory.last; ++k) entry::SetMapBitIn(used.data(), k);
  return used;
}

// Why the sectors ran out. When the files' sector counts leave room (as the status bar shows) the
// maps must mark sectors that no file accounts for: say so, or the refusal contradicts the free
// space the user sees.
std::string NoSpaceMessage(const Document& doc, const SectorMap& used, std::uint64_t needed) {
  const int countedFree = kImageSectors - doc.UsedSectors - doc.DirEntryCount / 2;
  if (countedFree < 0 || static_cast<std::uint64_t>(countedFree) < needed) return kNotEnoughSpace;
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  int marked = 0;
  for (int k = 0; k < entry::kDataSectors; ++k)
    if (entry::MapBitIn(used.data(), k) && !directory.Contains(k)) ++marked;
  const int unaccounted = marked - doc.UsedSectors;
  if (unaccounted <= 0) return kNotEnoughSpace;
  return std::string(kNotEnoughSpace) + ": the disk's sector maps mark " + std::to_string(unaccounted) +
         " sectors as used that no file accounts for; run check";
}

}  // namespace

Outcome<Placement> PlaceNewFile(const Document& doc, std::uint64_t sectorsNeeded, bool bootSector) {
  Placement place;
  const int end = std::min(doc.DirEntryCount, entry::kMaxSlots);
  place.slot = bootSector ? 0 : FindFreeSlot(doc, end);
  if (place.slot < 0) return Refuse(kDirectoryFull);
  if (!entry::IsFree(entry::At(doc, place.slot))) return Refuse(newfile::kBootSlotTaken);

  // Entries after a slot that ends the directory come to light once a file is written there.
  const bool endsDirectory = entry::EndsDirectory(entry::At(doc, place.slot));
  if (endsDirectory) {
    for (int next = place.slot + 1; next < end && !entry::EndsDirectory(entry::At(doc, next)); ++next)
      place.revealsEntries = place.revealsEntries || !entry::IsFree(entry::At(doc, next));
  }
  const SectorMap used = UsedSectorUnion(doc, end, endsDirectory ? place.slot : -1);
  for (int k = 0; k < entry::kDataSectors && place.sectors.size() < sectorsNeeded; ++k) {
    if (entry::MapBitIn(used.data(), k)) {
      // A boot DOS needs the sectors from track 4 sector 1 on, one after the other.
      if (bootSector) return Refuse(newfile::kBootSectorsTaken);
      continue;
    }
    entry::SetMapBitIn(place.map.data(), k);
    place.sectors.push_back(entry::MapSectorAddress(k));
  }
  if (place.sectors.size() < sectorsNeeded) return Refuse(NoSpaceMessage(doc, used, sectorsNeeded));
  return place;
}

AddResult ListNewFile(Document& doc, const Placement& place) {
  AddResult result;
  const int slot = place.slot;
  MarkModified(doc);
  if (place.revealsEntries) {
    // More than one row is new: the state and the listing are built again, as a load builds them.
    result.rows = ScanDirectory(doc);
    result.relisted = true;
    const auto at = std::lower_bound(doc.FileSlots.begin(), doc.FileSlots.end(), slot);
    result.row = static_cast<int>(at - doc.FileSlots.begin());
    result.listing = result.rows[static_cast<std::size_t>(result.row)];
    AssertDirectoryStateMatchesScan(doc);
    return result;
  }
  const auto at = std::lower_bound(doc.FileSlots.begin(), doc.FileSlots.end(), slot);
  const auto row = static_cast<int>(at - doc.FileSlots.begin());
  doc.FileSlots.insert(at, static_cast<std::uint16_t>(slot));
  result.listing = MakeListingRow(doc, slot);
  doc.FileBroken.insert(doc.FileBroken.begin() + row, result.listing.broken);
  if (result.listing.broken) ++doc.CorruptedCount;
  doc.UsedSectors += static_cast<int>(entry::SectorCount(entry::At(doc, slot)));
  AssertDirectoryStateMatchesScan(doc);
  result.row = row;
  return result;
}

LocalTime LocalTime::From(const std::tm& t) {
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min};
}

namespace newfile {

std::array<std::uint8_t, 9> HeaderOf(const std::uint8_t* e) {
  return {static_cast<std::uint8_t>(entry::TypeCode(e)),
          e[entry::kLengthInPage],
          e[entry::kLengthInPage + 1],
          e[entry::kStartOffset],
          e[entry::kStartOffset + 1],
          0xFF,
          0xFF,
          e[entry::kLengthPages],
          e[entry::kStartPage]};
}

Outcome<AddResult> Add(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                       const LocalTime& when, const FillEntry& fill, const Where& placement) {
  const std::uint64_t length = content.size();
  const std::uint64_t sectorsNeeded = entry::SectorsFor(length);

  if (Outcome<> named = CheckNewFileName(doc, samName, -1); !named) return Refuse(named.Message());
  Outcome<Placement> placed = PlaceNewFile(doc, sectorsNeeded, placement.bootSector);
  if (!placed) return Refuse(placed.Message());
  const pk::Placement& place = *placed;
  const int slot = place.slot;
  const std::vector<SectorAddress>& sectors = place.sectors;
  const auto& map = place.map;
  const auto n = static_cast<unsigned>(sectorsNeeded);

  // The entry: only the fields of a file; bytes 210-219, 230-235 and 250-255 keep their values.
  std::uint8_t* e = entry::At(doc, slot);
  for (int i = 0; i < entry::kFileNameLength; ++i) {
    e[entry::kFileName + i] = i < static_cast<int>(samName.size()) ? static_cast<std::uint8_t>(samName[i]) : ' ';
  }
  WriteBE16(e + entry::kSectorCount, n);
  e[entry::kFirstSector] = sectors[0].track;
  e[entry::kFirstSector + 1] = sectors[0].sector;
  std::copy(map.begin(), map.end(), e + entry::kSectorMap);
  e[entry::kLengthPages] = static_cast<std::uint8_t>((length / 16'384) & 0xFF);
  e[entry::kLengthInPage] = static_cast<std::uint8_t>(length % 256);
  e[entry::kLengthInPage + 1] = static_cast<std::uint8_t>((length / 256) % 64);
  fill(e, slot);
  std::uint8_t* stamp = e + entry::kDateStamp;
  stamp[0] = static_cast<std::uint8_t>(when.day);
  stamp[1] = static_cast<std::uint8_t>(when.month);
  stamp[2] = static_cast<std::uint8_t>(when.year - 1900);
  stamp[3] = static_cast<std::uint8_t>(when.hour);
  stamp[4] = static_cast<std::uint8_t>(when.minute);

  // Header, content and zeros to the end of the last sector, then the chain, written straight into
  // the sectors: the 510 data bytes of sector i are bytes i x 510 on of header and content.
  const std::array<std::uint8_t, 9> header = HeaderOf(e);
  for (unsigned i = 0; i < n; ++i) {
    std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(sectors[i]);
    std::fill_n(sector, entry::kSectorData, 0);
    const std::size_t begin = static_cast<std::size_t>(i) * entry::kSectorData;  // in header + content
    const std::size_t end = begin + entry::kSectorData;
    if (begin < entry::kFileHeaderSize) std::copy(std::begin(header), std::end(header), sector);
    const std::size_t from = std::max<std::size_t>(begin, entry::kFileHeaderSize) - entry::kFileHeaderSize;
    const std::size_t to = std::min<std::size_t>(end - entry::kFileHeaderSize, content.size());
    if (from < to)
      std::copy(content.begin() + static_cast<long>(from), content.begin() + static_cast<long>(to),
                sector + (from + entry::kFileHeaderSize - begin));
    chain::WriteLink(sector, i + 1 < n ? sectors[i + 1] : SectorAddress{0, 0});
  }

  return ListNewFile(doc, place);
}

}  // namespace newfile

Outcome<AddResult> AddSamFile(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                              const LocalTime& when) {
  // CODE at 32768 with no execution address, the entry's bytes as this program has always written them.
  return newfile::Add(doc, content, samName, when, [](std::uint8_t* e, int) {
    e[entry::kTypeByte] = entry::kCodeType;
    e[entry::kSpacer] = ' ';
    e[entry::kStartPage] = 1;
    WriteLE16(e + entry::kStartOffset, 0x8000);
    entry::WriteNone(e + entry::kExecPage);
    std::copy_n(e + entry::kStartPage, 9, e + entry::kHeaderCopy);
  });
}

}  // namespace pk
