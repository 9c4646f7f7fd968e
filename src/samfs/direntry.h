#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/diskimage.h"
#include "samfs/document.h"

// The SAM directory entry: 256 bytes at the image offset EntryOffset gives for its index, read
// and written as bytes at these offsets (never as a struct laid over the buffer).
namespace pk::entry {

// clang-format off
inline constexpr int kSize = 256;
inline constexpr int kStandardSlots = 80;             // tracks 0-3 of side 0
inline constexpr int kSlotsPerTrack = 20;
inline constexpr int kMaxExtraDirTracks = 35;         // a MasterDOS directory has at most 39 tracks
// The largest directory: 39 tracks less the MasterDOS boot sector (two slot positions).
inline constexpr int kMaxSlots = kStandardSlots + kSlotsPerTrack * kMaxExtraDirTracks - 2;  // 778

inline constexpr int kTypeByte = 0;          // +0 type code in bits 0-4; bit 6 protected, bit 7 hidden
inline constexpr std::uint8_t kTypeMask = 0x1F;
inline constexpr std::uint8_t kProtectedBit = 0x40;
inline constexpr std::uint8_t kHiddenBit = 0x80;
inline constexpr int kFileName = 1;          // +1..10 name, blank padded
inline constexpr int kFileNameLength = 10;
inline constexpr int kSectorCount = 11;      // +11 big-endian
inline constexpr int kFirstSector = 13;      // +13 track byte, +14 sector
inline constexpr int kSectorMap = 15;        // +15..209 one bit per data sector
inline constexpr int kSectorMapLength = 195;
inline constexpr int kZxLength = 212;        // little-endian
inline constexpr int kZxStart = 214;         // little-endian
inline constexpr int kZxAutostartLine = 218; // little-endian
inline constexpr int kSpacer = 220;          // written as a blank when adding
inline constexpr int kTypeSpecific = 221;    // +221..231, by type: the screen mode - 1, BASIC's three
inline constexpr int kTypeSpecificLength = 11; //   offsets, an array's name; the plain add's copy of +236..244
inline constexpr int kHeaderCopy = kTypeSpecific;
inline constexpr int kScreenMode = kTypeSpecific;
inline constexpr int kStartPage = 236;
inline constexpr int kStartOffset = 237;     // little-endian, bit 15 set
inline constexpr int kLengthPages = 239;
inline constexpr int kLengthInPage = 240;    // little-endian
inline constexpr int kExecPage = 242;        // kNoAddress: no execution address (no auto-run line)
inline constexpr int kExecOffset = 243;      // little-endian
inline constexpr int kDateStamp = 245;       // +245..249

// Disk-level fields of entry 0.
inline constexpr int kDiskNameHead = 210;    // +210..219
inline constexpr int kDiskNameHeadLength = 10;
inline constexpr int kBdosSignature = 232;   // +232..235 "BDOS"
inline constexpr int kDiskNameTail = 250;    // +250..255, B-DOS only
inline constexpr int kDiskNameTailLength = 6;
inline constexpr int kExtraDirTracks = 255;  // MasterDOS only

// File data: 510 bytes per sector, then the link to the next sector.
inline constexpr int kSectorData = 510;
inline constexpr int kLinkTrack = 510;
inline constexpr int kLinkSector = 511;
inline constexpr int kFileHeaderSize = 9;

// Data sectors in allocation (sector map) order.
inline constexpr int kDataSectors = 1560;
// clang-format on

// Byte 242 (and the three bytes 242-244) when a file has no execution address or auto-run line.
inline constexpr std::uint8_t kNoAddress = 0xFF;

// The type codes (bits 0-4 of the type byte) this program reads by name.
enum TypeCode : int {
  kZxBasicType = 1,
  kZxCodeType = 4,
  kBasicType = 16,
  kNumericArrayType = 17,
  kStringArrayType = 18,
  kCodeType = 19,
  kScreenType = 20,
};

// Sectors a file of `length` content bytes takes: the 9-byte header and the content, 510 bytes a
// sector, rounded up.
constexpr std::uint64_t SectorsFor(std::uint64_t length) {
  return (length + kFileHeaderSize + kSectorData - 1) / kSectorData;
}

// Longest disk name a flavour stores: 16 on B-DOS (head and tail), 10 otherwise.
constexpr int DiskNameLength(int dosFormat) {
  return dosFormat == kBDos ? kDiskNameHeadLength + kDiskNameTailLength : kDiskNameHeadLength;
}

// Image offset of directory entry `slot` (0..kMaxSlots - 1). Entries 0-79 fill tracks 0-3 of
// side 0. A MasterDOS directory with extra tracks goes on in track 4 from sector 2, since track 4
// sector 1 is its boot sector (a file's, not the directory's), and then in whole tracks 5, 6, ...
// Only such a directory has entries from 80 up, so the rule needs no flavour.
constexpr long EntryOffset(int slot) {
  return (slot < kStandardSlots ? static_cast<long>(slot) : static_cast<long>(slot) + 2) * kSize;
}
static_assert(EntryOffset(kMaxSlots - 1) + kSize <= kImageSize);

inline std::uint8_t* At(Document& doc, int slot) {
  return doc.DiskImage.data() + EntryOffset(slot);
}
inline const std::uint8_t* At(const Document& doc, int slot) {
  return doc.DiskImage.data() + EntryOffset(slot);
}

// Accessors over an entry's bytes (e = At(doc, slot)); nothing is copied.
inline std::uint8_t TypeByte(const std::uint8_t* e) {
  return e[kTypeByte];
}
inline int TypeCode(const std::uint8_t* e) {
  return e[kTypeByte] & 0x1F;
}  // flags stripped, 0..31
inline unsigned SectorCount(const std::uint8_t* e) {
  return ReadBE16(e + kSectorCount);
}
inline SectorAddress FirstSector(const std::uint8_t* e) {
  return {e[kFirstSector], e[kFirstSector + 1]};
}
inline unsigned ZxLength(const std::uint8_t* e) {
  return ReadLE16(e + kZxLength);
}
inline unsigned ZxStart(const std::uint8_t* e) {
  return ReadLE16(e + kZxStart);
}
inline unsigned ZxAutostartLine(const std::uint8_t* e) {
  return ReadLE16(e + kZxAutostartLine);
}
inline unsigned StartOffset(const std::uint8_t* e) {
  return ReadLE16(e + kStartOffset);
}
inline unsigned LengthInPage(const std::uint8_t* e) {
  return ReadLE16(e + kLengthInPage);
}
inline unsigned ExecOffset(const std::uint8_t* e) {
  return ReadLE16(e + kExecOffset);
}
// A free slot: no type and no flags.
inline bool IsFree(const std::uint8_t* e) {
  return e[kTypeByte] == 0;
}
// A free slot whose name starts with a zero byte: nothing after it belongs to the directory.
inline bool EndsDirectory(const std::uint8_t* e) {
  return e[kTypeByte] == 0 && e[kFileName] == 0;
}

// Addresses in page form (3 bytes at p: page, offset LE in section C), as DirEntry reads them, and
// their encoding: a start address with RAM page 0 as page 0, an execution address in the ROM's
// relative page form (page 1 = 16384); WriteNone writes "none" (kNoAddress three times).
std::uint32_t ReadStart(const std::uint8_t* p);
std::uint32_t ReadExec(const std::uint8_t* p);
void WriteStart(std::uint8_t* p, std::uint32_t address);
void WriteExec(std::uint8_t* p, std::uint32_t address);
void WriteNone(std::uint8_t* p);

// The length of a SAM file (types 12..20) from its page and in-page bytes. The whole page byte
// counts when the entry's sectors can hold that length and their count is one a disk holds (at
// most 1,560; files this program adds reach 48 pages); otherwise only its low five bits, as a SAM
// reads it. Bit 7 of byte 241 never counts.
std::uint32_t SamLength(const std::uint8_t* e);

// Sector-map bit k (0..1559) <-> sector address: side 0 tracks 4..79, then side 1 tracks 0..79.
SectorAddress MapSectorAddress(int k);
// The map bit of a well-formed data-sector address, or -1 (directory tracks, bad addresses).
int MapBitOf(SectorAddress a);
// The data sectors follow each other in the image in map order, from side 0 track 4 on.
inline constexpr long kFirstDataOffset = 4L * kTrackSize;
// The map bits first..last (last < first when there are none) of the sectors that hold MasterDOS
// extra directory slots (slots 80 up to dirEntryCount - 1): track 4 from sector 2 on and the
// whole extra tracks after it. No file's map marks them, yet they are never free. Track 4
// sector 1, the boot sector, is not among them.
struct MapBitRange {
  int first = 1;
  int last = 0;
  bool Contains(int k) const { return k >= first && k <= last; }
  int Count() const { return last >= first ? last - first + 1 : 0; }
};
MapBitRange DirectoryMapBits(int dirEntryCount);

// Image position (SectorPosition) of the sector of map bit k.
constexpr int MapBitPosition(int k) {
  return static_cast<int>(kFirstDataOffset / kSectorSize) + k;
}

// Bit k of a sector map's bytes (bit k % 8 of byte k / 8), read and set.
inline bool MapBitIn(const std::uint8_t* map, int k) {
  return (map[k / 8] >> (k % 8)) & 1;
}
inline void SetMapBitIn(std::uint8_t* map, int k) {
  map[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
}
// Bit k of the entry's sector map.
inline bool MapBit(const std::uint8_t* e, int k) {
  return MapBitIn(e + kSectorMap, k);
}
inline void SetMapBit(std::uint8_t* e, int k) {
  SetMapBitIn(e + kSectorMap, k);
}

}  // namespace pk::entry

namespace pk {

// One directory entry, decoded once: every field the program reads from an entry, by name. The
// listing, the JSON listing, properties, boot and copy all read entries through it.
//
// Addresses are linear, as the listing shows them (16384 = the first byte of RAM page 0). A start
// address is stored as a page (bits 0-4 of byte 236; the ROM leaves junk in bits 5-7) and an
// offset in section C (0x8000-0xBFFF): only the offset's low 14 bits count, as for every
// page-form value of an entry. An execution address is stored the same way in the ROM's relative
// page form (page 1 = 16384).
struct DirEntry {
  std::uint8_t typeByte = 0;  // as stored, flags and all
  int type = 0;               // bits 0-4
  bool protect = false;       // bit 6
  bool hidden = false;        // bit 7
  std::string name;           // the 10 stored bytes, padding kept
  unsigned sectorCount = 0;
  SectorAddress firstSector;
  // ZX files (types 1-11).
  unsigned zxLength = 0;
  unsigned zxStart = 0;
  std::optional<unsigned> zxAutostartLine;  // ZX BASIC: a line, or none (high byte 253 and up)
  // SAM files (types 12-20).
  std::uint32_t length = 0;             // entry::SamLength
  std::uint32_t load = 0;               // start address (CODE)
  std::optional<std::uint32_t> exec;    // execution address (CODE), none when byte 242 is kNoAddress
  std::optional<unsigned> autorunLine;  // auto-run line (BASIC): byte 242 is 0 for a line
  int screenMode = 1;                   // SCREEN$: byte 221 + 1 as stored (1-4 on a sound entry)
  std::array<std::uint8_t, 5> stamp{};  // date stamp, as stored

  // The fields of the entry's 256 bytes.
  static DirEntry Read(const std::uint8_t* e);
  // Writes the fields into the entry's bytes. A field that keeps the value the bytes hold keeps
  // its bytes too (files the ROM saved carry junk in unused bits), so Read then Write changes
  // nothing. The execution address is written for CODE, the auto-run line for BASIC. The sector
  // map and the type-specific bytes 221-231 other than the screen mode are not fields: they stay.
  void Write(std::uint8_t* e) const;

  // The length of the content by type: 49,152 for a 48K snapshot (5), 131,072 for a 128K one (9),
  // zxLength for the other ZX types, `length` for the SAM types (12-20), 0 above.
  std::uint32_t ContentLength() const;
  // The name without its padding (blanks and control bytes at both ends).
  std::string TrimmedName() const;
  // Whether the DOS would run it after booting if it came first: its name starts with "AUTO", any case.
  bool IsAuto() const;
  bool IsFree() const { return typeByte == 0; }
};

// Whether a SAM name runs by itself after booting: the DOS looks for the first "AUTO*", any case.
bool IsAutoName(std::string_view samName);

}  // namespace pk
