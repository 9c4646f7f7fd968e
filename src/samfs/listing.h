#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "samfs/document.h"

namespace pk {

// Indices into the listing's list of 30 small icons.
enum ListingIcon : int {
  kNoIcon = -1,
  kIconProtected = 0,
  kIconHidden = 1,
  kIconHiddenProtected = 2,
  kIconBroken = 3,
  kIconTypeBase = 4,  // + clamped type code (0..22)
  kIconBasicAutostart = 27,
  kIconCodeExec = 28,
  kIconCodeSignature = 29,
  kIconCount = 30,
};

// Names by type code clamped to 22.
extern const std::array<const char*, 23> FileTypeNames;

// Everything one listing row shows for a slot. Texts are the disk's raw 8-bit bytes (show them
// with the Latin-1 mapping).
struct ListingRow {
  int slot = 0;
  std::string number;  // slot + 1
  int rowIcon = kNoIcon;
  std::string name;  // FileName up to its first zero byte, trailing blanks kept
  int typeIcon = kIconTypeBase;
  std::string size;  // "12.5K"
  std::string type;
  std::string details;
  std::string date;
  bool broken = false;  // the chain does not hold together (row icon 3)
};

// True when the chain of the entry at this image offset (entry::EntryOffset of its slot) yields
// SectorCount sectors before it ends or leaves the image. At most 1,601 steps, whatever the count.
bool TestFile(const Document& doc, int entryOffset);
// True when the 16 bytes after the file header in the entry's first sector (which must pass the
// inside-the-image check) are the SAM code signature. Same offset as TestFile.
bool HasCodeSignature(const Document& doc, int entryOffset);
// The whole row for one slot (0..entry::kMaxSlots - 1); reads only, counts nothing.
ListingRow MakeListingRow(const Document& doc, int slot);
// The date and time five DateStamp bytes hold: day, month, year, hour, minute in the plain form,
// or with the month, hour, minute and seconds packed when the month byte has bit 7 set. A year
// byte of 0-79 is 2000-2079 (the DOS writes two-digit years), 80 and up 1900 + byte.
struct StampTime {
  unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  bool withSeconds = false;  // the packed form
};
// False when the bytes hold no date: day 0 or above 31, month 0 or 13-127, year byte 255.
bool ReadDateStamp(const std::uint8_t* stamp, StampTime& time);
// The date column for the five DateStamp bytes; empty when they hold no date.
std::string DateText(const std::uint8_t* stamp);
// The same date in ISO 8601 ("2025-10-31T16:10", "1999-07-05T09:11:20"); empty when the bytes hold
// no date or one no calendar has (a 31 February, an hour of 24 or more).
std::string DateIso(const std::uint8_t* stamp);
// The same written into `text`, which has room for kDateIsoRoom characters; gives its length (0
// where DateIso is empty).
inline constexpr std::size_t kDateIsoRoom = 24;
std::size_t DateIsoInto(const std::uint8_t* stamp, char* text);

}  // namespace pk
