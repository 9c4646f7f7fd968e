#include "samfs/listing.h"

#include <algorithm>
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

constexpr int kLastName = 22;

// v in decimal, at least two digits.
std::string Two(unsigned v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

bool TestFile(const Document& doc, int entryOffset) {
  const std::uint8_t* e = doc.DiskImage.data() + entryOffset;
  return chain::Yields(doc.DiskImage, entry::FirstSector(e), entry::SectorCount(e));
}

bool HasCodeSignature(const Document& doc, int entryOffset) {
  const SectorAddress first = entry::FirstSector(doc.DiskImage.data() + entryOffset);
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
  const std::string date =
      Two(t.day) + "-" + Two(t.month) + "-" + std::to_string(t.year) + " " + Two(t.hour) + ":" + Two(t.minute);
  return t.withSeconds ? date + ":" + Two(t.second) : date;
}

std::string DateIso(const std::uint8_t* stamp) {
  StampTime t;
  if (!ReadDateStamp(stamp, t)) return {};
  static constexpr unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
  if (t.month < 1 || t.month > 12 || t.day > kDays[t.month - 1] || (t.month == 2 && t.day == 29 && !leap) ||
      t.hour > 23 || t.minute > 59 || t.second > 59)
    return {};
  const std::string iso =
      std::to_string(t.year) + "-" + Two(t.month) + "-" + Two(t.day) + "T" + Two(t.hour) + ":" + Two(t.minute);
  return t.withSeconds ? iso + ":" + Two(t.second) : iso;
}

ListingRow MakeListingRow(const Document& doc, int slot, bool chainGood) {
  const DirEntry e = DirEntry::Read(entry::At(doc, slot));
  ListingRow row;
  row.slot = slot;
  row.number = std::to_string(slot + 1);
  row.broken = !chainGood;
  row.rowIcon = chainGood ? ((e.typeByte >> 6) & 3) - 1 : kIconBroken;
  row.name.assign(e.name.begin(), std::find(e.name.begin(), e.name.end(), '\0'));
  row.size = std::to_string(e.sectorCount / 2) + (e.sectorCount % 2 ? ".5K" : ".0K");

  const int c = std::min(e.type, static_cast<int>(kLastName));
  row.type = FileTypeNames[c];
  row.typeIcon = kIconTypeBase + c;

  switch (c) {
    case entry::kZxBasicType:
      if (e.zxAutostartLine) row.details = "Autostart at line " + std::to_string(*e.zxAutostartLine);
      break;
    case entry::kZxCodeType:
      row.details = std::to_string(e.zxStart) + "," + std::to_string(e.zxLength);
      break;
    case entry::kBasicType:
      if (e.autorunLine) {
        row.details = "Autostart at line " + std::to_string(*e.autorunLine);
        row.typeIcon = kIconBasicAutostart;
      }
      break;
    case entry::kCodeType:
      row.details = std::to_string(e.load) + "," + std::to_string(e.length);
      if (e.exec) {
        row.details += "," + std::to_string(*e.exec);
        row.typeIcon = kIconCodeExec;
      }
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
