/*
 * Carries a whole file, directory entry and sector data, from one disk image to another, either
 * directly or through a byte form. CopyOfSamFile gathers the sectors along the chain and blanks
 * the fields that say where they lay. EncodeSamFile writes such a copy out, and DecodeSamFile
 * reads it back, passing it on only if CheckSamFileCopy accepts it. AddSamFileCopy finds a new
 * place, then rebuilds the first-sector address, the sector map and the links, since the old ones
 * mean nothing on another disk.
 */
#include "samfs/samfile.h"

#include <algorithm>
#include <cstring>

#include "samfs/chain.h"

namespace pk {

namespace {

std::string Number(std::uint64_t n) {
  return std::to_string(n);
}
std::string Hex(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

constexpr std::uint8_t kMagic[8] = {'S', 'A', 'M', 'F', 'I', 'L', 'E', 0x1A};
constexpr std::uint8_t kVersion = 1;

// The entry's bytes that say where the file lies on its disk.
constexpr int kPlaceFirst = entry::kFirstSector;
// One past the last byte of the range, so byte 210 itself is copied with the file, except in slot
// 0.
constexpr int kPlaceEnd = entry::kSectorMap + entry::kSectorMapLength;  // 210

// The bytes of entry 0 that belong to the disk, not to the file in slot 0: on a MasterDOS or
// B-DOS disk its name, signature and extra tracks; on a SAM-DOS disk the two places that tell the
// flavour (the first name byte and the B-DOS signature), so that it stays SAM-DOS.
bool IsDiskField(int i, int dosFormat) {
  // Tested before the flavour, because these bytes are what the flavour is read from: overwriting
  // them could turn the disk into another kind.
  if (i == entry::kDiskNameHead || (i >= entry::kBdosSignature && i < entry::kBdosSignature + 4)) return true;
  if (dosFormat == kSamDos) return false;
  // The tail has no upper bound: it runs to the end of the entry.
  return (i >= entry::kDiskNameHead && i < entry::kDiskNameHead + entry::kDiskNameHeadLength) ||
         i >= entry::kDiskNameTail;
}

}  // namespace

SamFileCopy CopyOfSamFile(const Document& doc, int slot) {
  SamFileCopy copy;
  const std::uint8_t* e = entry::At(doc, slot);
  std::copy_n(e, entry::kSize, copy.entry.begin());
  std::fill(copy.entry.begin() + kPlaceFirst, copy.entry.begin() + kPlaceEnd, 0);
  const unsigned count = DirEntry::Read(e).sectorCount;
  // Filled with zeros at full size first, so a chain that ends early leaves zeros and the size
  // still matches the sector count, as AddSamFileCopy demands.
  copy.data.assign(static_cast<std::size_t>(count) * entry::kSectorData, 0);
  copy.damage = ChainDamage(doc, slot);
  // The index i is the place in the chain, not on the disk: the third sector (i = 2) lands at byte
  // 1,020 of the data.
  chain::Walk(doc.DiskImage, entry::FirstSector(e), count, [&](SectorAddress a, unsigned i) {
    const std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(a);
    std::copy_n(sector, entry::kSectorData, copy.data.begin() + static_cast<long>(i) * entry::kSectorData);
    return true;
  });
  return copy;
}

Outcome<AddResult> AddSamFileCopy(Document& doc, const SamFileCopy& file, bool evenDamaged) {
  const std::uint8_t* from = file.entry.data();
  const unsigned count = entry::SectorCount(from);
  // The sector count is taken from the entry and the copy loop below trusts it, so the data must
  // match it exactly before anything is written.
  if (entry::IsFree(from) || file.data.size() != static_cast<std::size_t>(count) * entry::kSectorData)
    return Refuse("not a SAM file");
  if (!file.damage.empty() && !evenDamaged)
    return Refuse("\"" + DirEntry::Read(from).TrimmedName() + "\" is damaged: " + file.damage +
                  ". A copy would look sound, with zeros where its data is missing, so it was not copied.");
  // Two files of one name could not both be loaded by name on the SAM.
  const std::string_view name(reinterpret_cast<const char*>(from + entry::kFileName), entry::kFileNameLength);
  if (Outcome<> named = CheckNewFileName(doc, name, -1); !named) return Refuse(named.Message());
  Outcome<Placement> placed = PlaceNewFile(doc, count);
  if (!placed) return Refuse(placed.Message());
  const Placement& place = *placed;

  std::uint8_t* e = entry::At(doc, place.slot);
  for (int i = 0; i < entry::kSize; ++i) {
    // The old place is skipped here; the new one is written after the loop.
    if (i >= kPlaceFirst && i < kPlaceEnd) continue;
    if (place.slot == 0 && IsDiskField(i, doc.DosFormat)) continue;
    e[i] = from[i];
  }
  // A file of no sectors has no place.sectors[0] to read, so its address is 0, 0.
  const SectorAddress first = count > 0 ? place.sectors[0] : SectorAddress{0, 0};
  e[entry::kFirstSector] = first.track;
  e[entry::kFirstSector + 1] = first.sector;
  std::copy(place.map.begin(), place.map.end(), e + entry::kSectorMap);

  for (unsigned i = 0; i < count; ++i) {
    std::uint8_t* sector = doc.DiskImage.data() + SectorOffset(place.sectors[i]);
    std::copy_n(file.data.begin() + static_cast<long>(i) * entry::kSectorData, entry::kSectorData, sector);
    // Each sector points to the next, and the last gets 0, 0 to end the chain. With three sectors
    // the links are 1 to 2, 2 to 3, 3 to 0, 0.
    chain::WriteLink(sector, i + 1 < count ? place.sectors[i + 1] : SectorAddress{0, 0});
  }
  return ListNewFile(doc, place);
}

std::vector<std::uint8_t> EncodeSamFile(const SamFileCopy& file) {
  // The head is 8 + 1 + 256 = 265 bytes, so a one-sector file takes 265 + 510 = 775. No total
  // length is stored: a reader works it out from the entry's sector count.
  std::vector<std::uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  bytes.push_back(kVersion);
  bytes.insert(bytes.end(), file.entry.begin(), file.entry.end());
  bytes.insert(bytes.end(), file.data.begin(), file.data.end());
  return bytes;
}

bool HasSamFileMagic(std::span<const std::uint8_t> bytes) {
  // The size test comes first, since std::equal would read past the end of a shorter span.
  return bytes.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

Outcome<> CheckSamFileCopy(const SamFileCopy& file) {
  const DirEntry e = DirEntry::Read(file.entry.data());
  // Type 0 (erased), 12-15 and anything above SCREEN$, such as a directory, are turned down.
  const bool zx = e.type >= 1 && e.type <= 11;
  const bool sam = e.type >= entry::kBasicType && e.type <= entry::kScreenType;
  if (!zx && !sam) return Refuse("The .samfile's type byte (" + Hex(e.typeByte) + ") names no kind of file.");
  if (e.sectorCount == 0 || e.sectorCount > static_cast<unsigned>(entry::kDataSectors))
    return Refuse("The .samfile's entry claims " + Number(e.sectorCount) + " sectors; a file on a disk has 1 to 1560.");
  const std::size_t room = static_cast<std::size_t>(e.sectorCount) * entry::kSectorData;
  if (file.data.size() < room)
    return Refuse("The .samfile is cut short: its entry claims " + Number(e.sectorCount) + " sectors (" + Number(room) +
                  " bytes of data) but it holds " + Number(file.data.size()) + ".");
  if (file.data.size() > room)
    return Refuse("The .samfile holds " + Number(file.data.size()) + " bytes of data where its entry claims " +
                  Number(e.sectorCount) + " sectors (" + Number(room) + " bytes).");
  const std::uint64_t length = e.ContentLength();
  // MasterBASIC saves some files packed (bits 2-3 of byte 220); their entry gives the unpacked length.
  const bool packed = (file.entry[entry::kSpacer] & 0x0C) != 0;
  // The 9-byte file header shares the room with the content: one sector holds 510 bytes, so a
  // length of 501 passes and 502 is refused.
  if (!packed && length + entry::kFileHeaderSize > room)
    return Refuse("The .samfile's entry gives a length of " + Number(length) + " bytes, more than its " +
                  Number(e.sectorCount) + " sectors hold.");
  return Done();
}

Outcome<SamFileCopy> DecodeSamFile(std::span<const std::uint8_t> bytes) {
  if (!HasSamFileMagic(bytes)) return Refuse("This is not a .samfile: it does not start with \"SAMFILE\".");
  // The magic vouches for 8 bytes only; this test must precede the reads of the version byte and
  // the entry.
  if (bytes.size() < kSamFileHeadSize)
    return Refuse("The .samfile is cut short: it ends inside its directory entry, after " + Number(bytes.size()) +
                  " of " + Number(kSamFileHeadSize) + " bytes.");
  if (bytes[8] != kVersion)
    return Refuse("The .samfile is of form " + Number(bytes[8]) + "; this program reads form " + Number(kVersion) +
                  ".");
  SamFileCopy copy;
  std::copy_n(bytes.begin() + 9, entry::kSize, copy.entry.begin());
  // Place bytes in the input are cleared, not refused, so a decoded copy has the same blank fields
  // as one from CopyOfSamFile.
  std::fill(copy.entry.begin() + kPlaceFirst, copy.entry.begin() + kPlaceEnd, 0);
  // Everything after the head is taken as data; CheckSamFileCopy then refuses both a shortfall and
  // a surplus.
  copy.data.assign(bytes.begin() + static_cast<long>(kSamFileHeadSize), bytes.end());
  if (Outcome<> sound = CheckSamFileCopy(copy); !sound) return Refuse(sound.Message());
  return copy;
}

std::vector<SamFileCopy> DecodeSamFiles(std::span<const std::uint8_t> bytes) {
  std::vector<SamFileCopy> files;
  std::size_t at = 0;
  // The offset never passes the end, because a file is skipped only when it fits whole; the
  // unsigned subtraction therefore cannot wrap.
  while (bytes.size() - at >= kSamFileHeadSize) {
    const unsigned count = entry::SectorCount(bytes.data() + at + 9);
    const std::size_t size = kSamFileHeadSize + static_cast<std::size_t>(count) * entry::kSectorData;
    if (bytes.size() - at < size) break;
    Outcome<SamFileCopy> file = DecodeSamFile(bytes.subspan(at, size));
    // The first file refused ends the list, and those decoded before it are kept. Its sector count
    // cannot be relied on to find where the next one starts.
    if (!file) break;
    files.push_back(std::move(*file));
    at += size;
  }
  return files;
}

}  // namespace pk
