#include <algorithm>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/files.h"

namespace pk {

std::uint32_t ContentLength(const Document& doc, int slot) {
  const std::uint8_t* e = entry::At(doc, slot);
  const int code = entry::TypeCode(e);
  if (code == 5) return 49'152;   // 48K snapshot
  if (code == 9) return 131'072;  // 128K snapshot
  if (code <= 11) return entry::ZxLength(e);
  if (code <= 20) return entry::SamLength(e);
  return 0;
}

std::vector<std::uint8_t> ExtractSamFile(const Document& doc, int slot) {
  const std::uint8_t* e = entry::At(doc, slot);
  const std::uint32_t length = ContentLength(doc, slot);
  std::vector<std::uint8_t> content(length, 0);

  // Only the sectors that hold header and content are gathered, however many the entry claims,
  // so a chain that loops costs no more than a sound file of the same length.
  const std::uint64_t wanted = entry::kFileHeaderSize + static_cast<std::uint64_t>(length);
  const unsigned count = entry::SectorCount(e);
  SectorAddress link = entry::FirstSector(e);
  for (unsigned i = 0; i < count && !chain::IsEnd(link); ++i) {
    const std::uint64_t begin = static_cast<std::uint64_t>(i) * entry::kSectorData;
    if (begin >= wanted || !IsInsideImage(link)) break;
    const std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(link);
    const std::uint64_t from = std::max<std::uint64_t>(begin, entry::kFileHeaderSize);
    const std::uint64_t to = std::min<std::uint64_t>(begin + entry::kSectorData, wanted);
    if (from < to)
      std::copy(sector + (from - begin), sector + (to - begin), content.begin() + (from - entry::kFileHeaderSize));
    link = chain::NextLink(doc.DiskImage, link);
  }
  return content;
}

}  // namespace pk
