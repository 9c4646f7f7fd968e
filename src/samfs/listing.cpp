/*
 * Turns a slot's directory entry into the texts and icons of one listing row, and decodes the five
 * date bytes. The two-argument MakeListingRow gets the chain verdict from TestFile and hands it to
 * the three-argument one, which does the formatting and can be called directly when the verdict is
 * known. ReadDateStamp is the one decoder behind DateText and DateIsoInto; the first prints what
 * it decodes, the second also insists on a real calendar date. The document is only read.
 */
#include "samfs/listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/listingrow.h"

namespace pk {

const std::array<const char*, 23> FileTypeNames = {
    "Erased",          "ZX Basic",  "ZX data array", "ZX string array", "ZX Code",  "48K snapshot",
    "Microdrive file", "ZX Screen", "Special",       "128K snapshot",   "OpenType", "N/A Execute",
    "Unknown",         "Unknown",   "Unknown",       "Unknown",         "Basic",    "Data array",
    "String array",    "Code",      "SCREEN$",       "Directory",       "Unknown",
};

namespace {

constexpr std::uint8_t kCodeSignature[16] = {0xED, 0x73, 0x3D, 0x80, 0x31, 0x43, 0x80, 0xDB,
                                             0xFA, 0xF5, 0xF3, 0xDB, 0xFC, 0xE6, 0x1F, 0xF6};

// The last index of FileTypeNames; higher type codes are clamped to it and show as "Unknown".
constexpr int kLastName = 22;

// v in decimal at `at`, at least two digits; gives the end. Dates are written into a buffer of
// their own: they are made for every row of every listing.
char* Two(char* at, unsigned v) {
  // Hours and minutes of the plain form are unchecked bytes up to 255, so three digits can occur
  // here. to_chars adds no leading zero, hence the split by hand below.
  if (v >= 100) {
    const auto [end, ec] = std::to_chars(at, at + 10, v);
    return end;
  }
  at[0] = static_cast<char>('0' + v / 10);
  at[1] = static_cast<char>('0' + v % 10);
  return at + 2;
}

char* Four(char* at, unsigned v) {
  const auto [end, ec] = std::to_chars(at, at + 10, v);
  return end;
}

char* Put(char* at, char c) {
  *at = c;
  return at + 1;
}

}  // namespace

bool TestFile(const Document& doc, int entryOffset) {
  const std::uint8_t* e = doc.DiskImage.data() + entryOffset;
  return chain::Yields(doc.DiskImage, entry::FirstSector(e), entry::SectorCount(e));
}

bool HasCodeSignature(const Document& doc, int entryOffset) {
  const SectorAddress first = entry::FirstSector(doc.DiskImage.data() + entryOffset);
  // The address comes straight from the disk and may point anywhere, so it must be checked before
  // it becomes an offset into the image.
  if (!IsInsideImage(first)) return false;
  return std::memcmp(doc.DiskImage.data() + SectorOffset(first) + entry::kFileHeaderSize, kCodeSignature,
                     sizeof kCodeSignature) == 0;
}

bool ReadDateStamp(const std::uint8_t* stamp, StampTime& t) {
  const unsigned d = stamp[0], m = stamp[1], y = stamp[2], h = stamp[3], n = stamp[4];
  if (d == 0 || d >= 32 || y == 255 || m == 0 || (m >= 13 && m <= 127)) return false;
  t.day = d;
  t.year = y < 80 ? 2000 + y : 1900 + y;
  t.withSeconds = m >= 128;
  if (!t.withSeconds) {
    t.month = m, t.hour = h, t.minute = n, t.second = 0;
  } else {
    // Packed form: the minute is split, its low three bits in the hour byte and its high three in
    // the next, and seconds count in twos. Bytes 0xB8, 0x4B, 0x2A give month 7, hour 9, minute 8 *
    // 1 + 3 = 11, second 20. Month 0 or 13-15, minute 63 and second 62 can also come out; they are
    // not refused here.
    t.month = (m >> 3) & 15;
    t.hour = (h >> 3) & 31;
    t.minute = 8 * (n >> 5) + (h & 7);
    t.second = (n & 31) * 2;
  }
  return true;
}

std::string DateText(const std::uint8_t* stamp) {
  StampTime t;
  if (!ReadDateStamp(stamp, t)) return {};
  char text[48];
  char* at = Put(Two(text, t.day), '-');
  at = Put(Two(at, t.month), '-');
  at = Put(Four(at, t.year), ' ');
  at = Put(Two(at, t.hour), ':');
  at = Two(at, t.minute);
  if (t.withSeconds) at = Two(Put(at, ':'), t.second);
  return std::string(text, at);
}

std::size_t DateIsoInto(const std::uint8_t* stamp, char* text) {
  StampTime t;
  if (!ReadDateStamp(stamp, t)) return 0;
  static constexpr unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
  // The month range is tested first because it guards the kDays index. The table allows 29 days in
  // February, so other years need the leap test: year byte 200 means 2100, which has no 29
  // February.
  if (t.month < 1 || t.month > 12 || t.day > kDays[t.month - 1] || (t.month == 2 && t.day == 29 && !leap) ||
      t.hour > 23 || t.minute > 59 || t.second > 59)
    return 0;
  char* at = Put(Four(text, t.year), '-');
  at = Put(Two(at, t.month), '-');
  at = Put(Two(at, t.day), 'T');
  at = Put(Two(at, t.hour), ':');
  at = Two(at, t.minute);
  if (t.withSeconds) at = Two(Put(at, ':'), t.second);
  // No terminating zero is written; callers must use the length.
  return static_cast<std::size_t>(at - text);
}

std::string DateIso(const std::uint8_t* stamp) {
  char text[kDateIsoRoom];
  return std::string(text, DateIsoInto(stamp, text));
}

ListingRow MakeListingRow(const Document& doc, int slot, bool chainGood) {
  const DirEntry e = DirEntry::Read(entry::At(doc, slot));
  ListingRow row;
  row.slot = slot;
  row.number = std::to_string(slot + 1);
  row.broken = !chainGood;
  // Bits 6 and 7 of the type byte make a number 0-3, and one less is the icon: 0 gives kNoIcon, 3
  // gives kIconHiddenProtected. A broken chain hides these flags.
  row.rowIcon = chainGood ? ((e.typeByte >> 6) & 3) - 1 : kIconBroken;
  row.name.assign(e.name.begin(), std::find(e.name.begin(), e.name.end(), '\0'));
  char text[64];
  // A sector counts as half a kilobyte: 25 sectors give "12" and then ".5K".
  char* at = std::to_chars(text, text + 16, e.sectorCount / 2).ptr;
  row.size.assign(text, at).append(e.sectorCount % 2 ? ".5K" : ".0K");

  // The clamp keeps both the name lookup and the icon in range: at most 4 + 22 = 26, just below
  // kIconBasicAutostart.
  const int c = std::min(e.type, static_cast<int>(kLastName));
  row.type = FileTypeNames[c];
  row.typeIcon = kIconTypeBase + c;

  switch (c) {
    case entry::kZxBasicType:
      if (e.zxAutostartLine) row.details = "Autostart at line " + std::to_string(*e.zxAutostartLine);
      break;
    case entry::kZxCodeType:
      at = Put(std::to_chars(text, text + 16, e.zxStart).ptr, ',');
      row.details.assign(text, std::to_chars(at, at + 16, e.zxLength).ptr);
      break;
    case entry::kBasicType:
      if (e.autorunLine) {
        row.details = "Autostart at line " + std::to_string(*e.autorunLine);
        row.typeIcon = kIconBasicAutostart;
      }
      break;
    case entry::kCodeType:
      at = Put(std::to_chars(text, text + 16, e.load).ptr, ',');
      at = std::to_chars(at, at + 16, e.length).ptr;
      if (e.exec) {
        at = std::to_chars(Put(at, ','), at + 17, *e.exec).ptr;
        row.typeIcon = kIconCodeExec;
      }
      row.details.assign(text, at);
      // Set last, so the signature icon wins over the one for an exec address.
      if (HasCodeSignature(doc, static_cast<int>(entry::EntryOffset(slot)))) row.typeIcon = kIconCodeSignature;
      break;
    case entry::kScreenType:
      row.details = "Mode " + std::to_string(e.screenMode) + " screen";
      break;
    default:
      break;
  }

  row.date = DateText(e.stamp.data());
  return row;
}

ListingRow MakeListingRow(const Document& doc, int slot) {
  return MakeListingRow(doc, slot, TestFile(doc, static_cast<int>(entry::EntryOffset(slot))));
}

}  // namespace pk
