/*
 * Turns the 256 bytes of a directory entry into a DirEntry and back, and converts between
 * sector-map bits and sector addresses. Read masks and decodes the stored bytes, with SamLength
 * and the page-form helpers doing the arithmetic. Write first decodes the same bytes again, so
 * that it can tell which fields the caller changed. The numbers encode only on a difference,
 * because several stored forms decode to one value and a blind rewrite would lose the unused bits.
 */
#include "samfs/direntry.h"

#include <algorithm>

#include "samfs/text.h"

namespace pk::entry {

namespace {
constexpr int kSide0DataSectors = 760;  // side 0 tracks 4..79
constexpr int kFirstDataTrack = 4;
}  // namespace

std::uint32_t SamLength(const std::uint8_t* e) {
  const std::uint32_t inPage = (e[kLengthInPage + 1] & 0x7Fu) * 256u + e[kLengthInPage];
  const std::uint32_t whole = e[kLengthPages] * 16'384u + inPage;
  // Only a count a disk can hold vouches for the length: a hostile entry claiming 65,535 sectors
  // would otherwise make every file of a directory 4 MB long.
  const unsigned count = SectorCount(e);
  // Forty pages with 1,286 sectors pass: 9 + 655,360 bytes fit in 1,286 x 510 = 655,860, so the
  // whole page byte counts. With 1,285 sectors (655,350 bytes) they do not, and 40 & 31 leaves 8
  // pages, 131,072 bytes.
  if (count <= static_cast<unsigned>(kDataSectors) &&
      kFileHeaderSize + whole <= count * static_cast<std::uint32_t>(kSectorData))
    return whole;
  return (e[kLengthPages] & 0x1Fu) * 16'384u + inPage;
}

MapBitRange DirectoryMapBits(int dirEntryCount) {
  const int count = std::min(dirEntryCount, kMaxSlots);
  if (count <= kStandardSlots) return {};
  // From the sector after the boot sector to the sector of the last entry.
  const long last = EntryOffset(count - 1);
  // Both ends are inclusive. With one extra track there are 98 slots: slot 80 lies 512 bytes past
  // the first data sector, which is bit 1, and slot 97 lies 4,864 bytes past it, which is bit 9,
  // so the range is sectors 2 to 10 of track 4.
  return {static_cast<int>((EntryOffset(kStandardSlots) - kFirstDataOffset) / kSectorSize),
          static_cast<int>((last - kFirstDataOffset) / kSectorSize)};
}

// Does not check k, which must be 0 to 1559. Bit 759 is track 79 sector 10 of side 0, and bit 760
// is track byte 0x80 sector 1.
SectorAddress MapSectorAddress(int k) {
  if (k < kSide0DataSectors) {
    return {static_cast<std::uint8_t>(kFirstDataTrack + k / kSectorsPerTrack),
            static_cast<std::uint8_t>(k % kSectorsPerTrack + 1)};
  }
  k -= kSide0DataSectors;
  return {static_cast<std::uint8_t>(0x80 + k / kSectorsPerTrack), static_cast<std::uint8_t>(k % kSectorsPerTrack + 1)};
}

int MapBitOf(SectorAddress a) {
  if (a.sector < 1 || a.sector > kSectorsPerTrack) return -1;
  const int track = a.track & 0x7F;
  if (track >= kTracksPerSide) return -1;
  // Side 1 has to be settled before the directory-track test below: its tracks 0 to 3 hold file
  // data, while the same tracks of side 0 have no map bit.
  if (a.track & 0x80) return kSide0DataSectors + track * kSectorsPerTrack + a.sector - 1;
  if (track < kFirstDataTrack) return -1;
  return (track - kFirstDataTrack) * kSectorsPerTrack + a.sector - 1;
}

}  // namespace pk::entry

namespace pk::entry {

namespace {
constexpr std::uint32_t kPage = 16'384;
constexpr unsigned kInPage = 0x3FFF;
constexpr unsigned kSectionC = 0x8000;
}  // namespace

std::uint32_t ReadStart(const std::uint8_t* p) {
  return ((p[0] & 31u) + 1u) * kPage + (ReadLE16(p + 1) & kInPage);
}
std::uint32_t ReadExec(const std::uint8_t* p) {
  return (p[0] & 31u) * kPage + (ReadLE16(p + 1) & kInPage);
}
void WriteStart(std::uint8_t* p, std::uint32_t address) {
  // The inverse of ReadStart, which adds the page back, so the address must be at least 16384.
  // 32768 is stored as page 1 with offset 0x8000; WriteExec stores the same address as page 2.
  p[0] = static_cast<std::uint8_t>(address / kPage - 1);
  WriteLE16(p + 1, (address % kPage) | kSectionC);
}
void WriteExec(std::uint8_t* p, std::uint32_t address) {
  p[0] = static_cast<std::uint8_t>(address / kPage);
  WriteLE16(p + 1, (address % kPage) | kSectionC);
}
void WriteNone(std::uint8_t* p) {
  p[0] = p[1] = p[2] = kNoAddress;
}

}  // namespace pk::entry

namespace pk {

DirEntry DirEntry::Read(const std::uint8_t* e) {
  DirEntry d;
  d.typeByte = e[entry::kTypeByte];
  d.type = d.typeByte & entry::kTypeMask;
  d.protect = (d.typeByte & entry::kProtectedBit) != 0;
  d.hidden = (d.typeByte & entry::kHiddenBit) != 0;
  d.name.assign(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength);
  d.sectorCount = entry::SectorCount(e);
  d.firstSector = entry::FirstSector(e);
  d.zxLength = entry::ZxLength(e);
  d.zxStart = entry::ZxStart(e);
  if (e[entry::kZxAutostartLine + 1] < 253) d.zxAutostartLine = entry::ZxAutostartLine(e);
  d.length = entry::SamLength(e);
  d.load = entry::ReadStart(e + entry::kStartPage);
  // The execution address and the auto-run line share these three bytes and are decoded whatever
  // the type is, so a page byte of 0 fills both. The caller picks by type, as Write does.
  if (e[entry::kExecPage] != entry::kNoAddress) d.exec = entry::ReadExec(e + entry::kExecPage);
  // The ROM takes any page byte with bits 6-7 clear for a line (it writes 0).
  if ((e[entry::kExecPage] & 0xC0) == 0) d.autorunLine = entry::ExecOffset(e);
  d.screenMode = e[entry::kScreenMode] + 1;
  std::copy_n(e + entry::kDateStamp, d.stamp.size(), d.stamp.begin());
  return d;
}

void DirEntry::Write(std::uint8_t* e) const {
  // Taken before the first byte changes, since the comparisons below need the old values.
  const DirEntry was = Read(e);
  const std::uint8_t flags =
      static_cast<std::uint8_t>((protect ? entry::kProtectedBit : 0) | (hidden ? entry::kHiddenBit : 0));
  // Bit 5 belongs to no field here; it stays as typeByte has it.
  e[entry::kTypeByte] = static_cast<std::uint8_t>((typeByte & 0x20) | (type & entry::kTypeMask) | flags);
  for (int i = 0; i < entry::kFileNameLength; ++i)
    e[entry::kFileName + i] =
        i < static_cast<int>(name.size()) ? static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)]) : ' ';
  if (sectorCount != was.sectorCount) {
    e[entry::kSectorCount] = static_cast<std::uint8_t>(sectorCount >> 8);
    e[entry::kSectorCount + 1] = static_cast<std::uint8_t>(sectorCount);
  }
  e[entry::kFirstSector] = firstSector.track;
  e[entry::kFirstSector + 1] = firstSector.sector;
  if (zxLength != was.zxLength) WriteLE16(e + entry::kZxLength, zxLength);
  if (zxStart != was.zxStart) WriteLE16(e + entry::kZxStart, zxStart);
  // None becomes 0xFFFF, whose high byte 255 is above the limit of 252 in Read, so it reads back
  // as none.
  if (zxAutostartLine != was.zxAutostartLine) WriteLE16(e + entry::kZxAutostartLine, zxAutostartLine.value_or(0xFFFF));
  if (length != was.length) {
    e[entry::kLengthPages] = static_cast<std::uint8_t>(length / 16'384);
    WriteLE16(e + entry::kLengthInPage, length % 16'384);
  }
  if (load != was.load) entry::WriteStart(e + entry::kStartPage, load);
  // Only the field that belongs to the type may write the shared bytes; otherwise a change to one
  // would overwrite the other.
  if (type == entry::kBasicType && autorunLine != was.autorunLine) {
    if (autorunLine) {
      e[entry::kExecPage] = 0;
      WriteLE16(e + entry::kExecOffset, *autorunLine);
    } else {
      entry::WriteNone(e + entry::kExecPage);
    }
  } else if (type != entry::kBasicType && exec != was.exec) {
    if (exec) {
      entry::WriteExec(e + entry::kExecPage, *exec);
    } else {
      entry::WriteNone(e + entry::kExecPage);
    }
  }
  if (screenMode != was.screenMode) e[entry::kScreenMode] = static_cast<std::uint8_t>(screenMode - 1);
  std::copy(stamp.begin(), stamp.end(), e + entry::kDateStamp);
}

std::uint32_t DirEntry::ContentLength() const {
  // The snapshot types must be tested before the range below, which would give them zxLength.
  if (type == 5) return 49'152;   // 48K snapshot
  if (type == 9) return 131'072;  // 128K snapshot
  if (type <= 11) return zxLength;
  if (type <= entry::kScreenType) return length;
  return 0;
}

std::string DirEntry::TrimmedName() const {
  return TrimName(name);
}

bool DirEntry::IsAuto() const {
  return IsAutoName(name);
}

bool IsAutoName(std::string_view samName) {
  static constexpr char kAuto[] = "AUTO";
  if (samName.size() < 4) return false;
  // The mask drops bit 5, the only bit in which ASCII upper and lower case letters differ: 'a' ^
  // 'A' is 0x20, which counts as equal.
  for (int i = 0; i < 4; ++i)
    if (((static_cast<unsigned char>(samName[i]) ^ static_cast<unsigned char>(kAuto[i])) & 0xDF) != 0) return false;
  return true;
}

}  // namespace pk
