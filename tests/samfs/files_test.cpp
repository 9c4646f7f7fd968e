/*
 * Exercises adding, extracting, deleting, renaming and naming SAM files on disk images held in
 * memory, checking both the image bytes and the document's listing state. A test makes an image,
 * blank or with entries and links poked in by hand, and scans it so that FileSlots, FileBroken and
 * the counts match the bytes before an add, delete or rename relies on them. Tests of lengths and
 * extraction that address a slot directly skip the scan. Rows index FileSlots while slots index
 * the directory, so the two numbers part as soon as an erased entry precedes a file. Snapshots
 * taken before an operation show which bytes it touched.
 */
#include "samfs/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "samfs/chain.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/summary.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

using test::EntryAt;
using test::PokeEntry;

// A fixed moment, so that the date bytes written into an entry can be compared exactly.
const LocalTime kWhen{5, 3, 2024, 14, 7};

// Without a name, each file gets one of its own: the disk refuses a name it has already.
Outcome<AddResult> Add(Document& doc, const std::vector<std::uint8_t>& content, std::string_view name = {}) {
  // The counter runs on across tests. Taking it modulo 1,000,000 leaves at most six digits, which
  // with the four letters of FILE just fill the ten-character name; a longer number would be cut
  // and could collide.
  static unsigned added = 0;
  const std::string unique = "FILE" + std::to_string(++added % 1'000'000);
  return AddSamFile(doc, content, name.empty() ? std::string_view(unique) : name, kWhen);
}

// The scan has to follow the new image: it brings the document's file list and counts in line with
// the bytes.
void NewScanned(Document& doc, int dosFormat = kSamDos, std::string_view name = {}) {
  test::NewImage(doc, dosFormat, name);
  ScanDirectory(doc);
}

// --- Adding -----------------------------------------------------------------------------------

TEST(AddSamFile, RoundTripsEverySizeThatFits) {
  // The sector count is the content plus a 9-byte header, divided by 510 and rounded up: 501 bytes
  // make exactly 510 and fit one sector, 502 need two. The page count is length / 16,384 rounded
  // down, so 600,000 gives 36. The last case, 795,591 + 9 = 795,600, fills the 1,560 data sectors
  // exactly.
  struct Case {
    std::size_t length;
    unsigned sectors;
    std::uint8_t pages;
  };
  const Case cases[] = {{0, 1, 0},           {1, 1, 0},           {501, 1, 0},
                        {502, 2, 0},         {16'384, 33, 1},     {524'287, 1029, 31},
                        {524'288, 1029, 32}, {600'000, 1177, 36}, {795'591, 1560, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Document doc;
    NewScanned(doc);
    const auto content = test::Pattern(c.length, static_cast<std::uint32_t>(c.length));
    const Outcome<AddResult> r = Add(doc, content);
    ASSERT_EQ(test::Verdict(r), test::kDone);
    const std::uint8_t* e = EntryAt(doc, 0);
    EXPECT_EQ(entry::SectorCount(e), c.sectors);
    EXPECT_EQ(e[entry::kLengthPages], c.pages);
    EXPECT_EQ(ContentLength(doc, 0), c.length);
    EXPECT_EQ(ExtractSamFile(doc, 0), content);
    EXPECT_EQ(r->listing.details, "32768," + std::to_string(c.length));
    // Two 512-byte sectors make 1K, so an odd count ends in a half: 33 sectors show as 16.5K.
    EXPECT_EQ(r->listing.size, std::to_string(c.sectors / 2) + (c.sectors % 2 ? ".5K" : ".0K"));
    EXPECT_FALSE(r->listing.broken);
    // A fresh scan agrees with the state the add left.
    const std::vector<std::uint16_t> slots = doc.FileSlots;
    // Keep the counts the add maintained by itself, because the scan below recomputes them from
    // the image.
    const int used = doc.UsedSectors;
    ScanDirectory(doc);
    EXPECT_EQ(doc.FileSlots, slots);
    EXPECT_EQ(doc.UsedSectors, used);
    EXPECT_EQ(doc.CorruptedCount, 0);
  }
}

// 795,592 bytes and the header come to 795,601, one more than 1,560 x 510. The refusal must come
// before anything is written, so the image, the file list and the modified flag are all checked.
TEST(AddSamFile, OneByteMoreThanTheDiskHoldsChangesNothing) {
  Document doc;
  NewScanned(doc);
  const auto before = test::Snapshot(doc);
  const Outcome<AddResult> r = Add(doc, std::vector<std::uint8_t>(795'592, 0x11));
  EXPECT_EQ(test::Verdict(r), kNotEnoughSpace);
  EXPECT_EQ(test::Verdict(r), "Not enough free space on disk");
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  EXPECT_TRUE(doc.FileSlots.empty());
  EXPECT_EQ(doc.UsedSectors, 0);
  EXPECT_FALSE(doc.ImageModified);
}

TEST(AddSamFile, ThreeSectorFileOnAnEmptyDiskExactly) {
  Document doc;
  NewScanned(doc);
  const auto content = test::Pattern(1'500);  // 1,509 bytes with the header: three sectors
  const auto before = test::Snapshot(doc);
  const Outcome<AddResult> r = Add(doc, content, "screen.bin");
  ASSERT_EQ(test::Verdict(r), test::kDone);
  EXPECT_EQ(r->row, 0);
  EXPECT_TRUE(doc.ImageModified);
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0}));
  EXPECT_EQ(doc.FileBroken, (std::vector<bool>{false}));
  EXPECT_EQ(doc.UsedSectors, 3);

  // The whole 256-byte entry is spelled out, so a stray write to a byte that should be zero fails
  // too.
  std::uint8_t expected[256] = {};
  expected[0] = 0x13;
  std::memcpy(expected + 1, "screen.bin", 10);
  // The sector count is stored high byte first (0, 3), followed by the first sector's track and
  // number (4, 1).
  expected[11] = 0, expected[12] = 3, expected[13] = 4, expected[14] = 1;
  // One map bit per sector, lowest first: bits 0, 1 and 2 stand for track 4 sectors 1 to 3.
  expected[15] = 0x07;
  expected[220] = 0x20;
  // Start page 1 and offset 0x8000 stand for address 32768; then come 0 whole pages, the 1,500
  // remaining bytes low byte first, and 0xFF for no execution address. The entry carries these
  // nine bytes twice, at 236 and at 221.
  const std::uint8_t sam[9] = {1, 0x00, 0x80, 0, 1500 % 256, 1500 / 256, 0xFF, 0xFF, 0xFF};
  std::memcpy(expected + 236, sam, 9);
  std::memcpy(expected + 221, sam, 9);
  // The year is stored as its distance from 1900: 2024 becomes 124.
  const std::uint8_t stamp[5] = {5, 3, 124, 14, 7};
  std::memcpy(expected + 245, stamp, 5);
  EXPECT_EQ(std::memcmp(EntryAt(doc, 0), expected, 256), 0);

  // Header, content, then zeros to the end of the third sector; links 1 -> 2 -> 3 -> (0, 0).
  std::vector<std::uint8_t> buffer = {19, 1500 % 256, 1500 / 256, 0x00, 0x80, 0xFF, 0xFF, 0, 1};
  buffer.insert(buffer.end(), content.begin(), content.end());
  // 9 + 1,500 bytes are padded to 1,530, which leaves 21 zeros at the end of the last sector.
  buffer.resize(3 * 510, 0);
  const SectorAddress chain[] = {{4, 1}, {4, 2}, {4, 3}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t* s = test::SectorAt(doc, chain[i]);
    EXPECT_EQ(std::vector<std::uint8_t>(s, s + 510),
              std::vector<std::uint8_t>(buffer.begin() + i * 510, buffer.begin() + (i + 1) * 510));
    // The last two bytes of a sector name the next one, so only 510 of its 512 bytes carry data.
    EXPECT_EQ((SectorAddress{s[510], s[511]}), chain[i + 1]);
  }
  // Nothing but the entry and the three sectors changed.
  for (long at : test::ChangedOffsets(before, doc)) {
    // Offset 20,480 is 4 tracks x 10 sectors x 512 bytes, the start of track 4 sector 1; slot 0
    // occupies the first 256 bytes of the image.
    EXPECT_TRUE(at < 256 || (at >= 20'480 && at < 20'480 + 3 * 512)) << at;
  }
}

TEST(AddSamFile, NamesAreCutOrPaddedToTen) {
  const std::pair<const char*, const char*> cases[] = {
      {"screen.bin", "screen.bin"}, {"loader.code", "loader.cod"}, {"a.b", "a.b       "}};
  for (const auto& [name, stored] : cases) {
    Document doc;
    NewScanned(doc);
    EXPECT_EQ(test::Verdict(Add(doc, {1, 2, 3}, name)), test::kDone);
    // The stored name is padded with blanks and has no terminating zero, so the length of ten must
    // be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 1), 10), stored);
  }
}

// The old file holds map bits 1 and 3, leaving holes at 0 and 2. The new file must thread through
// them, so its links run from sector 1 to 3 to 5 rather than to the neighbouring sector.
TEST(AddSamFile, TakesTheLowestFreeSectorsAroundUsedOnes) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x13, "OLD", 2);
  test::PokeMapBit(doc, 0, entry::MapSectorAddress(1));
  test::PokeMapBit(doc, 0, entry::MapSectorAddress(3));
  ScanDirectory(doc);
  const Outcome<AddResult> r = Add(doc, std::vector<std::uint8_t>(1'500, 9));  // three sectors
  ASSERT_EQ(test::Verdict(r), test::kDone);
  EXPECT_EQ(r->listing.slot, 1);
  const std::uint8_t* e = EntryAt(doc, 1);
  EXPECT_EQ(e[15], 0x15);  // bits 0, 2, 4
  EXPECT_EQ(entry::FirstSector(e), (SectorAddress{4, 1}));
  EXPECT_EQ(test::SectorAt(doc, {4, 1})[511], 3);
  EXPECT_EQ(test::SectorAt(doc, {4, 3})[511], 5);
  EXPECT_EQ(ExtractSamFile(doc, 1), std::vector<std::uint8_t>(1'500, 9));
}

// Free sectors are those in no live entry's map. Sectors 0 and 2 are held by the flag-only and the
// broken file, 1 was released by the erase, and 3 is claimed only beyond the directory's end. A
// three-sector file therefore gets 1, 3 and 4: 2 + 8 + 16 = 0x1A.
TEST(AddSamFile, UnionCountsFlagOnlyAndBrokenFilesButNotSlotsAfterTheEnd) {
  Document doc;
  test::ZeroImage(doc);
  // The low type bits are zero here, but the flag bit alone makes the entry a live file.
  PokeEntry(doc, 0, 0x40, "FLAG", 0);
  test::PokeMapBit(doc, 0, entry::MapSectorAddress(0));
  PokeEntry(doc, 1, 0x00, "ERASED", 1);  // erased: its sector is free again
  test::PokeMapBit(doc, 1, entry::MapSectorAddress(1));
  // Track 0xD0 lies just past the last track, which marks the file broken. Its map still counts,
  // so its sector is not given away.
  PokeEntry(doc, 2, 0x13, "BROKEN", 5, {0xD0, 1});
  test::PokeMapBit(doc, 2, entry::MapSectorAddress(2));
  // Slot 3 ends the directory; slot 4 lies beyond it.
  PokeEntry(doc, 4, 0x13, "HIDDEN", 1);
  test::PokeMapBit(doc, 4, entry::MapSectorAddress(3));
  ScanDirectory(doc);
  const Outcome<AddResult> r = Add(doc, std::vector<std::uint8_t>(1'500, 1));  // three sectors
  ASSERT_EQ(test::Verdict(r), test::kDone);
  EXPECT_EQ(r->listing.slot, 1);  // the erased slot comes first
  EXPECT_EQ(r->row, 1);
  EXPECT_EQ(EntryAt(doc, 1)[15], 0x1A);  // bits 1, 3 and 4
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(doc.FileBroken, (std::vector<bool>{false, false, true}));
}

// The freed sectors 0 and 1 are too few for 1,200 + 9 bytes, so the file continues at 4, past
// those of B. B must still read back unchanged.
TEST(AddSamFile, ErasedSlotAndItsSectorsAreReused) {
  Document doc;
  NewScanned(doc);
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(600, 1), "A")), test::kDone);  // slot 0, sectors 0-1
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(600, 2), "B")), test::kDone);  // slot 1, sectors 2-3
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), test::kDone);
  const Outcome<AddResult> r = Add(doc, std::vector<std::uint8_t>(1'200, 3), "C");  // three sectors
  ASSERT_EQ(test::Verdict(r), test::kDone);
  EXPECT_EQ(r->listing.slot, 0);
  EXPECT_EQ(r->row, 0);
  EXPECT_EQ(EntryAt(doc, 0)[15], 0x13);  // bits 0, 1, 4
  EXPECT_EQ(ExtractSamFile(doc, 1), std::vector<std::uint8_t>(600, 2));
  EXPECT_EQ(ExtractSamFile(doc, 0), std::vector<std::uint8_t>(1'200, 3));
}

// The list stays in slot order. With slots 0, 1 and 3 listed, a file put in slot 2 must be
// inserted at row 2, ahead of slot 3, not appended.
TEST(AddSamFile, NewRowGoesToItsSlotsPlace) {
  Document doc;
  NewScanned(doc);
  for (const char* n : {"A", "B", "C", "D"}) EXPECT_EQ(test::Verdict(Add(doc, {1}, n)), test::kDone);
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 2)), test::kDone);  // slot 2
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0, 1, 3}));
  const Outcome<AddResult> r = Add(doc, {2}, "E");
  EXPECT_EQ(r->row, 2);
  EXPECT_EQ(r->listing.slot, 2);
  EXPECT_EQ(r->listing.number, "3");
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0, 1, 2, 3}));
}

TEST(AddSamFile, FullDirectoryWinsOverFullDiskAndChangesNothing) {
  Document doc;
  NewScanned(doc);
  // An empty file still takes one sector for its header, so 80 of them fill the 80 slots while
  // using just 80 sectors.
  for (int i = 0; i < 80; ++i) ASSERT_EQ(test::Verdict(Add(doc, {})), test::kDone);
  EXPECT_EQ(doc.UsedSectors, 80);
  const auto before = test::Snapshot(doc);
  const Outcome<AddResult> small = Add(doc, {1});
  EXPECT_EQ(test::Verdict(small), kDirectoryFull);
  EXPECT_EQ(test::Verdict(small), "Directory Full");
  // This content fits neither the directory nor the disk, which shows that the directory is
  // checked first.
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(900'000))), kDirectoryFull);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  EXPECT_EQ(doc.FileSlots.size(), 80u);
}

// A refused add must leave its space available. 700,000 bytes take 1,373 of 1,560 sectors, leaving
// 187: too few for the 393 that 200,000 bytes need, but enough for the 99 and 79 of the last two
// files.
TEST(AddSamFile, TooBigFirstThenSmallerFilesStillFit) {
  Document doc;
  NewScanned(doc);
  ASSERT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(700'000, 1))), test::kDone);
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(200'000, 2))), kNotEnoughSpace);
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(50'000, 3))), test::kDone);
  EXPECT_EQ(test::Verdict(Add(doc, std::vector<std::uint8_t>(40'000, 4))), test::kDone);
  EXPECT_EQ(doc.FileSlots.size(), 3u);
  EXPECT_EQ(ExtractSamFile(doc, 2), std::vector<std::uint8_t>(40'000, 4));
}

// The first file goes into slot 0, the same entry that carries the disk's signature and name, so
// the add must leave those bytes alone for a rescan to recognise the disk.
TEST(AddSamFile, SlotZeroKeepsTheBdosSignatureAndName) {
  Document doc;
  NewScanned(doc, kBDos, "SIXTEEN CHARS 16");
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(3'000))), test::kDone);
  ScanDirectory(doc);
  EXPECT_EQ(doc.DosFormat, kBDos);
  EXPECT_EQ(doc.FileSlots.size(), 1u);
  UpdateStatusBar(doc);
  EXPECT_EQ(doc.DiskName, "SIXTEEN CHARS 16");
}

TEST(AddSamFile, NeverHandsOutMasterDosDirectorySectorsButUsesTheBootSector) {
  Document doc;
  test::NewImage(doc, kMasterDos, "EXTRA");
  // Set before the scan, which sizes the directory from it: 80 slots, plus 9 sectors of track 4
  // and 10 of track 5 at two entries each, make 118.
  EntryAt(doc, 0)[entry::kExtraDirTracks] = 2;  // slots 80-117 in track 4 from sector 2, and track 5
  ScanDirectory(doc);
  ASSERT_EQ(doc.DirEntryCount, 118);
  for (int i = 0; i < 100; ++i) {
    const Outcome<AddResult> r = Add(doc, test::Pattern(700, static_cast<std::uint32_t>(i)), "F" + std::to_string(i));
    ASSERT_EQ(test::Verdict(r), test::kDone) << i;
  }
  EXPECT_EQ(doc.FileSlots.back(), 99);
  // Slots 80 to 99 now live in track 4 sectors 2-10 and track 5, and no file touched them.
  for (int slot : doc.FileSlots) {
    const std::uint8_t* e = EntryAt(doc, slot);
    // Map bits 1-9 are track 4 sectors 2-10 and bits 10-19 are track 5. Bit 0, the boot sector, is
    // left out because a file may own it.
    for (int k = 1; k < 20; ++k) EXPECT_FALSE(entry::MapBit(e, k)) << slot;
  }
  // The boot sector is a data sector like any other: the first file begins there.
  EXPECT_EQ(entry::FirstSector(EntryAt(doc, 0)), (SectorAddress{4, 1}));
  // Each file needs two sectors (709 bytes). The first takes track 4 sector 1 and then, past the
  // directory, track 6 sector 1, so the second starts one sector later.
  EXPECT_EQ(entry::FirstSector(EntryAt(doc, 1)), (SectorAddress{6, 2}));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(ExtractSamFile(doc, i), test::Pattern(700, static_cast<std::uint32_t>(i))) << i;
  }
  ScanDirectory(doc);
  EXPECT_EQ(doc.FileSlots.size(), 100u);
  EXPECT_EQ(doc.CorruptedCount, 0);
}

TEST(AddSamFile, LargestDirectoryLeavesTheBootSectorAndTheTracksAfterIt) {
  Document doc;
  test::NewImage(doc, kMasterDos, "HUGE");
  EntryAt(doc, 0)[entry::kExtraDirTracks] = 157;  // taken as 35: tracks 0-38
  ScanDirectory(doc);
  // 80 slots, 18 in track 4 and 34 x 20 in tracks 5-38 make 778.
  ASSERT_EQ(doc.DirEntryCount, 778);
  // 1,560 data sectors less track 4 sectors 2-10 and tracks 5-38: 1,211.
  const std::size_t largest = 1211 * 510 - 9;
  auto before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(largest + 1))), kNotEnoughSpace);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  const Outcome<AddResult> r = Add(doc, test::Pattern(largest));
  ASSERT_EQ(test::Verdict(r), test::kDone);
  EXPECT_EQ(entry::FirstSector(EntryAt(doc, 0)), (SectorAddress{4, 1}));
  // The chain has to jump straight over the directory tracks, from the boot sector to the first
  // track after them.
  EXPECT_EQ(chain::NextLink(doc.DiskImage, {4, 1}), (SectorAddress{39, 1}));
  EXPECT_EQ(ExtractSamFile(doc, 0), test::Pattern(largest));
  before = test::Snapshot(doc);
  // Even an empty file needs a sector for its header, and none is left.
  EXPECT_EQ(test::Verdict(Add(doc, {})), kNotEnoughSpace);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
}

// --- Extracting -------------------------------------------------------------------------------

TEST(ContentLength, ByTypeCode) {
  // The low five bits of the type byte choose the rule, so 0x45 counts as 5 and 0x93 as 19. Some
  // types use the ZX length field, types 5 and 9 have fixed lengths of 3 and 8 pages of 16,384
  // bytes, the SAM types combine pages and in-page length, and the others here give 0.
  struct Case {
    std::uint8_t type;
    std::uint32_t length;
  };
  // Every entry holds ZxLength 1000, pages 2, in-page 0x4105 (bit 6 of byte 241 set, bit 7 too),
  // and no sectors, so the SAM rule masks the page byte.
  const Case cases[] = {
      {0x00, 1000},
      {0x40, 1000},
      {1, 1000},
      {4, 1000},
      {0x05, 49'152},
      {0x45, 49'152},
      {6, 1000},
      {8, 1000},
      {0x09, 131'072},
      {10, 1000},
      {11, 1000},
      {12, 2 * 16'384 + 0x41 * 256 + 5},
      {16, 2 * 16'384 + 0x41 * 256 + 5},
      {0x93, 2 * 16'384 + 0x41 * 256 + 5},
      {20, 2 * 16'384 + 0x41 * 256 + 5},
      {21, 0},
      {31, 0},
      {0xDF, 0},
  };
  for (const auto& c : cases) {
    Document doc;
    test::ZeroImage(doc);
    std::uint8_t* e = EntryAt(doc, 3);
    e[0] = c.type;
    WriteLE16(e + entry::kZxLength, 1000);
    e[entry::kLengthPages] = 0x22;  // 34: bits 0-4 give 2
    e[entry::kLengthInPage] = 0x05;
    // Only the top bit is dropped from the in-page length: 0xC105 becomes 0x4105. Bit 6 stays, so
    // this part may exceed one 16K page; with 2 pages the length is 49,413.
    e[entry::kLengthInPage + 1] = 0xC1;
    EXPECT_EQ(ContentLength(doc, 3), c.length) << int(c.type);
    // The size follows the entry alone, even though these entries own no sectors.
    EXPECT_EQ(ExtractSamFile(doc, 3).size(), c.length) << int(c.type);
  }
}

// The page byte has two readings. Taken whole, 36 pages + 10,176 bytes give 600,000, accepted only
// if the sectors can hold that plus the header. One sector fewer, and only the low five bits
// count: 36 becomes 4, giving 65,536 + 10,176 = 75,712. In the same way 32 pages become 0.
TEST(ContentLength, WholePageByteOnlyWhenTheSectorsHoldIt) {
  Document doc;
  test::ZeroImage(doc);
  std::uint8_t* e = EntryAt(doc, 0);
  e[0] = 19;
  e[entry::kLengthPages] = 36;
  WriteLE16(e + entry::kLengthInPage, 600'000 % 16'384);
  WriteBE16(e + entry::kSectorCount, 1177);
  EXPECT_EQ(ContentLength(doc, 0), 600'000u);
  WriteBE16(e + entry::kSectorCount, 1176);  // 1176 x 510 < 600,009
  EXPECT_EQ(ContentLength(doc, 0), 75'712u);
  e[entry::kLengthPages] = 32;
  WriteLE16(e + entry::kLengthInPage, 0);
  WriteBE16(e + entry::kSectorCount, 1028);  // one sector short of 524,297 bytes
  EXPECT_EQ(ContentLength(doc, 0), 0u);
}

// The sector count, not the chain, ends the reading: two sectors that link to each other are read
// as 1, 2, 1, 2, 1.
TEST(ExtractSamFile, LoopSuppliesItsSectorsAgainUntilTheCount) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 4, "LOOP", 5, {4, 1});
  test::PokeLink(doc, {4, 1}, {4, 2});
  test::PokeLink(doc, {4, 2}, {4, 1});
  std::memset(test::SectorAt(doc, {4, 1}), 0xA1, 510);
  std::memset(test::SectorAt(doc, {4, 2}), 0xB2, 510);
  WriteLE16(EntryAt(doc, 0) + entry::kZxLength, 5 * 510);  // asks for 9 bytes more than five sectors
  const auto content = ExtractSamFile(doc, 0);
  ASSERT_EQ(content.size(), 2550u);
  for (std::size_t i = 0; i < content.size(); ++i) {
    // Content starts after the 9 header bytes, so content byte i lies at i + 9 in the joined
    // sectors. The five sectors supply 2,541 content bytes and the last 9 stay zero.
    const std::size_t buffer = i + 9;
    const std::uint8_t expected = buffer >= 5 * 510 ? 0 : (buffer / 510) % 2 == 0 ? 0xA1 : 0xB2;
    ASSERT_EQ(content[i], expected) << i;
  }
}

// Links resolve to a linear place on the disk, so an odd address that still lands inside it is
// followed, while one outside ends the chain. The size stays 1,200 either way: 501 bytes from the
// first sector, 510 from the second, and zeros for whatever was not read.
TEST(ExtractSamFile, BrokenChainsLeaveZerosAndReadNothingOutside) {
  struct Case {
    const char* what;
    SectorAddress second;
    std::uint8_t filled;  // what the second sector supplies
  };
  const Case cases[] = {
      {"zero link", {0, 0}, 0},
      {"past the last track", {0xCF, 11}, 0},
      {"one track past the end", {0xD0, 1}, 0},
      {"sector 11 of track 5 is track 6 sector 1", {5, 11}, 0xC3},
      {"track byte 0x50 is side 1 track 0", {0x50, 1}, 0xD4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::ZeroImage(doc);
    PokeEntry(doc, 0, 4, "F", 3, {4, 1});
    WriteLE16(EntryAt(doc, 0) + entry::kZxLength, 1200);
    std::memset(test::SectorAt(doc, {4, 1}), 0xAA, 510);
    test::PokeLink(doc, {4, 1}, c.second);
    // Both possible targets are filled in each case, so following a link that should end the
    // chain, or landing on the wrong sector, can show up as a wrong byte.
    std::memset(test::SectorAt(doc, {6, 1}), 0xC3, 510);
    std::memset(test::SectorAt(doc, {0x80, 1}), 0xD4, 510);
    const auto content = ExtractSamFile(doc, 0);
    ASSERT_EQ(content.size(), 1200u);
    for (std::size_t i = 0; i < 1200; ++i) {
      const std::size_t buffer = i + 9;
      const std::uint8_t expected = buffer < 510 ? 0xAA : buffer < 1020 ? c.filled : 0;
      ASSERT_EQ(content[i], expected) << i;
    }
  }
}

TEST(ExtractSamFile, NoSectorsGiveZerosOfTheFullLength) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x05, "SNAP", 0, {4, 1});
  // The entry names this sector but claims a count of zero. Its bytes must not appear in the
  // result.
  std::memset(test::SectorAt(doc, {4, 1}), 0xEE, 512);
  EXPECT_EQ(ExtractSamFile(doc, 0), std::vector<std::uint8_t>(49'152, 0));
}

// One sector links to itself while the entry claims the largest count and length. 65,535 x 510
// bytes would be enough for 255 pages, so weighing the length against the count alone would accept
// over 4 million bytes.
TEST(ExtractSamFile, HostileLoopClaimingEveryPageStaysBounded) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 19, "HOSTILE", 65535, {0x80, 1});
  test::PokeLink(doc, {0x80, 1}, {0x80, 1});
  std::memset(test::SectorAt(doc, {0x80, 1}), 0x3C, 510);
  std::uint8_t* e = EntryAt(doc, 0);
  e[entry::kLengthPages] = 255;
  e[entry::kLengthInPage] = 0xFF;
  e[entry::kLengthInPage + 1] = 0xFF;
  // 0xFF means no execution address, so the length is the last number in the listing details
  // checked below.
  e[entry::kExecPage] = 0xFF;
  // A count of 65,535 vouches for no length: the page byte counts with its low five bits only.
  const std::uint32_t length = 31 * 16'384 + 0x7FFF;
  EXPECT_EQ(ContentLength(doc, 0), length);
  const auto content = ExtractSamFile(doc, 0);
  ASSERT_EQ(content.size(), length);
  EXPECT_EQ(content.front(), 0x3C);
  // The final byte is still 0x3C because the loop keeps supplying data: 540,671 + 9 bytes need
  // 1,061 passes through the same sector.
  EXPECT_EQ(content.back(), 0x3C);
  EXPECT_TRUE(MakeListingRow(doc, 0).details.ends_with("," + std::to_string(length)));
}

TEST(ExtractSamFile, ChangesNothing) {
  Document doc;
  NewScanned(doc);
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(5'000))), test::kDone);
  // The add set this flag; it is cleared so that the check at the end speaks for the extraction
  // alone.
  doc.ImageModified = false;
  const auto before = test::Snapshot(doc);
  ExtractSamFile(doc, 0);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  EXPECT_FALSE(doc.ImageModified);
}

// --- Deleting and renaming --------------------------------------------------------------------

TEST(DeleteSamFile, ChangesOneByteAndKeepsTheStateInStep) {
  Document doc;
  NewScanned(doc, kMasterDos, "NAMED");
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(2'000), "A")), test::kDone);
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(3'000), "B")), test::kDone);
  doc.ImageModified = false;
  const auto before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), test::kDone);
  // Offset 0 is slot 0's type byte. Clearing it is the whole erase: name, map and data sectors
  // stay on the disk.
  EXPECT_EQ(test::ChangedOffsets(before, doc), (std::vector<long>{0}));
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(doc.FileBroken.size(), 1u);
  // The files held 4 and 6 sectors, so 10 used become 6.
  EXPECT_EQ(doc.UsedSectors, 6);
  EXPECT_TRUE(doc.ImageModified);
  // The disk keeps its flavour and name, and the later file stays listed.
  ScanDirectory(doc);
  EXPECT_EQ(doc.DosFormat, kMasterDos);
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(UpdateStatusBar(doc)[1], "Disk name: NAMED     ");
}

// A cleared type byte followed by a zero name byte would look like the unused entry that ends the
// directory, hiding the files after it and freeing their sectors. The delete therefore also writes
// a blank there, so two bytes change instead of one.
TEST(DeleteSamFile, ZeroFirstNameByteBecomesABlankSoLaterFilesStay) {
  Document doc;
  NewScanned(doc);
  // The explicit length keeps the leading zero byte; a string built from the literal alone would
  // stop there and be empty.
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(100), std::string("\0ZERO", 5))), test::kDone);
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(100, 2), "LATER")), test::kDone);
  const auto before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), test::kDone);
  EXPECT_EQ(test::ChangedOffsets(before, doc), (std::vector<long>{0, 1}));
  EXPECT_EQ(EntryAt(doc, 0)[1], ' ');
  ScanDirectory(doc);
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{1}));
  // The later file's sectors stay protected: a new file does not take them.
  EXPECT_EQ(test::Verdict(Add(doc, test::Pattern(2'000, 3), "NEW")), test::kDone);
  EXPECT_EQ(ExtractSamFile(doc, 1), test::Pattern(100, 2));
}

TEST(DeleteSamFile, BrokenFileLowersTheCorruptedCount) {
  Document doc;
  test::ZeroImage(doc);
  // A first sector of (0, 0) with a count of 7 makes this file broken, yet its claimed 7 sectors
  // still go into UsedSectors.
  PokeEntry(doc, 0, 0x40, "FLAG", 7, {0, 0});
  PokeEntry(doc, 1, 0x13, "GOOD", 0);
  ScanDirectory(doc);
  ASSERT_EQ(doc.CorruptedCount, 1);
  ASSERT_EQ(doc.UsedSectors, 7);
  // Deleting the sound file must leave the corrupted count alone; only the broken one lowers it.
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 1)), test::kDone);
  EXPECT_EQ(doc.CorruptedCount, 1);
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), test::kDone);
  EXPECT_EQ(doc.CorruptedCount, 0);
  EXPECT_EQ(doc.UsedSectors, 0);
  EXPECT_TRUE(doc.FileSlots.empty());
  EXPECT_EQ(UpdateStatusBar(doc)[2], "0 Files");
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), "There is no file in row " + std::to_string(0) + " of the listing.");
}

// Leading blanks go first, then the name is cut to ten, then trailing blanks and zeros go. The
// order shows in "ABCDEFGH  XY": the cut leaves two blanks at the end, which are not part of the
// returned name.
TEST(RenameSamFile, TrimsCutsAndPadsAndWritesOnlyTheName) {
  struct Case {
    std::string typed;
    const char* shown;
    const char* stored;
  };
  const Case cases[] = {
      {"  AB", "AB", "AB        "},
      {"NEWNAME", "NEWNAME", "NEWNAME   "},
      {"ABCDEFGHIJKLM", "ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"ABCDEFGH  XY", "ABCDEFGH", "ABCDEFGH  "},
      {std::string("X\0", 2), "X", "X         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Document doc;
    test::ZeroImage(doc);
    // Two erased slots come first, so row 0 is slot 2 and a rename that took the row for a slot
    // would hit the wrong entry. Their names are not blank, since a zero there would end the
    // directory.
    PokeEntry(doc, 0, 0x00, "ERASED0");
    PokeEntry(doc, 1, 0x00, "ERASED1");
    PokeEntry(doc, 2, 0xD3, "OLD", 0);
    ScanDirectory(doc);
    const auto before = test::Snapshot(doc);
    EXPECT_EQ(RenameSamFile(doc, 0, c.typed).Value(), c.shown);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 2) + 1), 10), c.stored);
    for (long at : test::ChangedOffsets(before, doc)) EXPECT_TRUE(at >= 2 * 256 + 1 && at <= 2 * 256 + 10) << at;
    // The type byte has its flag bits set as well, and a rename must keep them.
    EXPECT_EQ(EntryAt(doc, 2)[0], 0xD3);
    EXPECT_TRUE(doc.ImageModified);
  }
}

TEST(CurrentFileName, TrimsBlanksAndZeroBytes) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x13, "");
  // A name may be stored with zeros in place of blanks. The copy takes exactly ten bytes, zeros
  // included.
  std::memcpy(EntryAt(doc, 0) + 1, " AB\0\0\0\0\0\0\0", 10);
  ScanDirectory(doc);
  EXPECT_EQ(CurrentFileName(doc, 0), "AB");
  EXPECT_EQ(test::Verdict(RenameSamFile(doc, 0, CurrentFileName(doc, 0))),
            test::kDone);  // confirmed unchanged: written back with blanks
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 1), 10), "AB        ");
  // Only row 0 exists, so a row past the end throws instead of returning an empty name.
  EXPECT_THROW(CurrentFileName(doc, 1), std::out_of_range);
}

}  // namespace
}  // namespace pk

namespace pk {
namespace {

// A free name is the given one with a number from 2 upwards, and letters are dropped from its end
// when the number would pass ten characters: LONGERNAME becomes LONGERNAM2. Names are compared
// without regard to case or trailing blanks, so game2 blocks GAME2.
TEST(FreeFileName, NumbersTheNameWithinTenCharacters) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  const LocalTime when{5, 3, 2024, 14, 7};
  const std::vector<std::uint8_t> bytes(10, 1);
  test::MustDo(AddSamFile(doc, bytes, "GAME", when));
  test::MustDo(AddSamFile(doc, bytes, "game2", when));
  test::MustDo(AddSamFile(doc, bytes, "LONGERNAME", when));
  EXPECT_EQ(RowNamed(doc, "Game"), 0);
  EXPECT_EQ(RowNamed(doc, "GAME2     "), 1);
  EXPECT_EQ(RowNamed(doc, "OTHER"), -1);
  // "GAME2" is taken, letter case aside: the next number.
  EXPECT_EQ(FreeFileName(doc, "GAME      "), "GAME3");
  EXPECT_EQ(FreeFileName(doc, "LONGERNAME"), "LONGERNAM2");
  // Once the shortened name is taken too, the number rises while the base stays at nine
  // characters.
  test::MustDo(AddSamFile(doc, bytes, "LONGERNAM2", when));
  EXPECT_EQ(FreeFileName(doc, "LONGERNAME"), "LONGERNAM3");
}

}  // namespace
}  // namespace pk
