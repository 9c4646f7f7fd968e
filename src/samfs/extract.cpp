/*
 * Gathers a file's content along its sector chain and describes where a broken chain stops. Both
 * jobs start from the entry's first sector and take the content length by type from DirEntry.
 * Extraction follows no more sectors than the content needs, while the damage check follows the
 * full count the entry claims, so a file can extract whole and still be reported as damaged.
 */
#include <algorithm>
#include <string>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/files.h"

namespace pk {

std::uint32_t ContentLength(const Document& doc, int slot) {
  return DirEntry::Read(entry::At(doc, slot)).ContentLength();
}

std::vector<std::uint8_t> ExtractSamFile(const Document& doc, int slot) {
  std::vector<std::uint8_t> content;
  ExtractSamFileInto(doc, slot, content);
  return content;
}

void ExtractSamFileInto(const Document& doc, int slot, std::vector<std::uint8_t>& content) {
  const std::uint8_t* e = entry::At(doc, slot);
  const std::uint32_t length = ContentLength(doc, slot);
  // The buffer gets its full size and its zeros up front, so whatever the chain fails to supply
  // stays zero, and nothing of a reused buffer's former content remains.
  content.assign(length, 0);

  // Only the sectors that hold header and content are gathered, however many the entry claims,
  // so a chain that loops costs no more than a sound file of the same length.
  const std::uint64_t wanted = entry::kFileHeaderSize + static_cast<std::uint64_t>(length);
  const auto needed = static_cast<unsigned>((wanted + entry::kSectorData - 1) / entry::kSectorData);
  chain::Walk(doc.DiskImage, entry::FirstSector(e), std::min(entry::SectorCount(e), needed),
              [&](SectorAddress a, unsigned i) {
                const std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(a);
                const std::uint64_t begin = static_cast<std::uint64_t>(i) * entry::kSectorData;
                // Positions here count from the start of the header. For 600 content bytes wanted
                // is 609: sector 0 gives positions 9 to 509, 501 bytes, and sector 1 gives 510 to
                // 608, the other 99. An empty file has from equal to to and copies nothing.
                const std::uint64_t from = std::max<std::uint64_t>(begin, entry::kFileHeaderSize);
                const std::uint64_t to = std::min<std::uint64_t>(begin + entry::kSectorData, wanted);
                if (from < to)
                  std::copy(sector + (from - begin), sector + (to - begin),
                            content.begin() + static_cast<long>(from - entry::kFileHeaderSize));
                return true;
              });
}

std::string ChainDamage(const Document& doc, int slot) {
  const std::uint8_t* e = entry::At(doc, slot);
  const chain::ChainBreak found = chain::FindBreak(doc.DiskImage, entry::FirstSector(e), entry::SectorCount(e));
  if (found.kind == chain::ChainBreak::Kind::None) return {};
  const std::uint64_t length = ContentLength(doc, slot);
  const std::uint64_t gathered = static_cast<std::uint64_t>(found.sectorsRead) * entry::kSectorData;
  // The comparison keeps the unsigned subtraction from wrapping when no sector was read. One
  // sector read of a 600-byte file gives 510 - 9 = 501 bytes.
  const std::uint64_t read =
      std::min(length, gathered > entry::kFileHeaderSize ? gathered - entry::kFileHeaderSize : 0);
  const std::string where = "track " + std::to_string(found.at.track) + " sector " + std::to_string(found.at.sector);
  // The bytes tell most; when the content is all there (or there is none), the sectors do.
  const std::string bytes =
      read < length ? " after " + std::to_string(read) + " of " + std::to_string(length) + " bytes"
                    : " after " + std::to_string(found.sectorsRead) + " of " +
                          std::to_string(entry::SectorCount(e)) + " sectors";
  // A chain that merely ends has no offending address to show, so only the other kinds use the
  // track and sector.
  switch (found.kind) {
    case chain::ChainBreak::Kind::Ends:
      return "chain ends" + bytes;
    case chain::ChainBreak::Kind::LeavesDisk:
      return "chain leaves the disk at " + where + bytes;
    default:
      return "chain loops back to " + where + bytes;
  }
}

}  // namespace pk
