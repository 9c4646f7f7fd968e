#include <algorithm>
#include <array>

#include "samfs/chain.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"

namespace pk {

namespace {

using SectorMap = std::array<std::uint8_t, entry::kSectorMapLength>;

constexpr int kSamCodeType = 19;

// First free slot, erased or never used, within the directory's bounds; -1 when there is none.
int FindFreeSlot(const Document& doc, int end) {
  for (int slot = 0; slot < end; ++slot) {
    if (entry::IsFree(entry::At(doc, slot))) return slot;
  }
  return -1;
}

// The sectors the directory's files occupy, plus the sectors that hold MasterDOS extra
// directory slots, which no map marks and which must never be handed out.
SectorMap UsedSectorUnion(const Document& doc, int end) {
  SectorMap used{};
  for (int slot = 0; slot < end; ++slot) {
    const std::uint8_t* e = entry::At(doc, slot);
    if (!entry::IsFree(e)) {
      for (int i = 0; i < entry::kSectorMapLength; ++i) used[i] |= e[entry::kSectorMap + i];
    }
    if (entry::EndsDirectory(e)) break;
  }
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  for (int k = directory.first; k <= directory.last; ++k) entry::SetMapBitIn(used.data(), k);
  return used;
}

}  // namespace

const char* AddOutcomeMessage(AddOutcome outcome) {
  switch (outcome) {
    case AddOutcome::DirectoryFull:
      return "Directory Full";
    case AddOutcome::NotEnoughSpace:
      return "Not enough free space on disk";
    case AddOutcome::Added:
      break;
  }
  return "";
}

LocalTime LocalTime::From(const std::tm& t) {
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min};
}

AddResult AddSamFile(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                     const LocalTime& when) {
  AddResult result;
  const std::uint64_t length = content.size();
  const std::uint64_t sectorsNeeded = (length + 518) / entry::kSectorData;

  const int end = std::min(doc.DirEntryCount, entry::kMaxSlots);
  const int slot = FindFreeSlot(doc, end);
  if (slot < 0) {
    result.outcome = AddOutcome::DirectoryFull;
    return result;
  }

  const SectorMap used = UsedSectorUnion(doc, end);
  SectorMap map{};
  std::vector<SectorAddress> sectors;
  for (int k = 0; k < entry::kDataSectors && sectors.size() < sectorsNeeded; ++k) {
    if (entry::MapBitIn(used.data(), k)) continue;
    entry::SetMapBitIn(map.data(), k);
    sectors.push_back(entry::MapSectorAddress(k));
  }
  if (sectors.size() < sectorsNeeded) {
    result.outcome = AddOutcome::NotEnoughSpace;
    return result;
  }
  const auto n = static_cast<unsigned>(sectorsNeeded);

  // The entry: only the fields of a file; bytes 210-219, 230-235 and 250-255 keep their values.
  std::uint8_t* e = entry::At(doc, slot);
  e[entry::kTypeByte] = kSamCodeType;
  for (int i = 0; i < entry::kFileNameLength; ++i) {
    e[entry::kFileName + i] = i < static_cast<int>(samName.size()) ? static_cast<std::uint8_t>(samName[i]) : ' ';
  }
  WriteBE16(e + entry::kSectorCount, n);
  e[entry::kFirstSector] = sectors[0].track;
  e[entry::kFirstSector + 1] = sectors[0].sector;
  std::copy(map.begin(), map.end(), e + entry::kSectorMap);
  e[entry::kSpacer] = ' ';
  e[entry::kStartPage] = 1;
  WriteLE16(e + entry::kStartOffset, 0x8000);
  e[entry::kLengthPages] = static_cast<std::uint8_t>((length / 16'384) & 0xFF);
  e[entry::kLengthInPage] = static_cast<std::uint8_t>(length % 256);
  e[entry::kLengthInPage + 1] = static_cast<std::uint8_t>((length / 256) % 64);
  e[entry::kExecPage] = 0xFF;
  WriteLE16(e + entry::kExecOffset, 0xFFFF);
  std::copy_n(e + entry::kStartPage, 9, e + entry::kHeaderCopy);
  std::uint8_t* stamp = e + entry::kDateStamp;
  stamp[0] = static_cast<std::uint8_t>(when.day);
  stamp[1] = static_cast<std::uint8_t>(when.month);
  stamp[2] = static_cast<std::uint8_t>(when.year - 1900);
  stamp[3] = static_cast<std::uint8_t>(when.hour);
  stamp[4] = static_cast<std::uint8_t>(when.minute);

  // Header, content and zeros to the end of the last sector, then the chain.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n) * entry::kSectorData, 0);
  const std::uint8_t header[entry::kFileHeaderSize] = {kSamCodeType,
                                                       e[entry::kLengthInPage],
                                                       e[entry::kLengthInPage + 1],
                                                       e[entry::kStartOffset],
                                                       e[entry::kStartOffset + 1],
                                                       0xFF,
                                                       0xFF,
                                                       e[entry::kLengthPages],
                                                       e[entry::kStartPage]};
  std::copy(std::begin(header), std::end(header), buffer.begin());
  std::copy(content.begin(), content.end(), buffer.begin() + entry::kFileHeaderSize);
  for (unsigned i = 0; i < n; ++i) {
    std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(sectors[i]);
    std::copy_n(buffer.begin() + static_cast<long>(i) * entry::kSectorData, entry::kSectorData, sector);
    chain::WriteLink(sector, i + 1 < n ? sectors[i + 1] : SectorAddress{0, 0});
  }

  const auto at = std::lower_bound(doc.FileSlots.begin(), doc.FileSlots.end(), slot);
  const auto row = static_cast<int>(at - doc.FileSlots.begin());
  doc.FileSlots.insert(at, static_cast<std::uint16_t>(slot));
  result.listing = MakeListingRow(doc, slot);
  doc.FileBroken.insert(doc.FileBroken.begin() + row, result.listing.broken);
  if (result.listing.broken) ++doc.CorruptedCount;
  doc.UsedSectors += static_cast<int>(n);
  doc.ImageModified = true;
  AssertDirectoryStateMatchesScan(doc);
  result.row = row;
  return result;
}

}  // namespace pk
