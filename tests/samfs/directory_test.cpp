/*
 * Checks how a directory is read from an image: which DOS made it, how many slots it has, which of
 * them hold files and how many sectors those claim. ScanDirectory puts the results into the
 * Document and returns one row per listed file, in the same order. The other tests pin the
 * arithmetic beneath it, from slot to byte offset, from extra tracks to slot count and from map
 * bit to sector address, where the MasterDOS boot sector in track 4 is left out of the directory.
 */
#include "samfs/directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "samfs/direntry.h"
#include "support/imagebuilder.h"

namespace pk {
namespace {

using test::EntryAt;
using test::PokeEntry;

// The entry count is the room the directory has, whereas the slots are those actually listed. The
// used sectors are the sum of the counts in the listed entries.
struct DirectoryCase {
  const char* what;
  std::function<void(Document&)> build;
  int dosFormat;
  int dirEntryCount;
  std::vector<std::uint16_t> slots;
  int usedSectors;
};

// Half-open: from is included, to is not, so Range(0, 80) ends at slot 79.
std::vector<std::uint16_t> Range(int from, int to) {
  std::vector<std::uint16_t> out;
  for (int i = from; i < to; ++i) out.push_back(static_cast<std::uint16_t>(i));
  return out;
}

TEST(ScanDirectory, FlavourSizeAndListedSlots) {
  const DirectoryCase cases[] = {
      {"empty SAM-DOS directory", [](Document&) {}, kSamDos, 80, {}, 0},
      {"B-DOS signature wins over a zero byte 210",
       [](Document& d) { std::memcpy(EntryAt(d, 0) + entry::kBdosSignature, "BDOS", 4); },
       kBDos,
       80,
       {},
       0},
      {"lower-case signature is not B-DOS",
       [](Document& d) { std::memcpy(EntryAt(d, 0) + entry::kBdosSignature, "bdos", 4); },
       kSamDos,
       80,
       {},
       0},
      {"fourth signature byte counts",
       [](Document& d) {
         std::memcpy(EntryAt(d, 0) + entry::kBdosSignature, "BDOX", 4);
         // With the signature spoilt, the disk name byte decides. It must be set here, since a
         // zero would mean SAM-DOS.
         EntryAt(d, 0)[entry::kDiskNameHead] = 'N';
       },
       kMasterDos,
       80,
       {},
       0},
      {"byte 255 means a name character on B-DOS",
       [](Document& d) {
         std::memcpy(EntryAt(d, 0) + entry::kBdosSignature, "BDOS", 4);
         EntryAt(d, 0)[entry::kExtraDirTracks] = 5;
       },
       kBDos,
       80,
       {},
       0},
      {"asterisk makes MasterDOS and byte 255 extra tracks, less the boot sector",
       [](Document& d) {
         EntryAt(d, 0)[entry::kDiskNameHead] = '*';
         // A track holds 20 entries and the boot sector takes the room of two: 80 + 2 * 20 - 2 =
         // 118.
         EntryAt(d, 0)[entry::kExtraDirTracks] = 2;
       },
       kMasterDos,
       118,
       {},
       0},
      {"a byte 210 of 0xFF is SAM-DOS, whatever byte 255 holds",
       [](Document& d) {
         std::fill_n(EntryAt(d, 0) + entry::kDiskNameHead, 6, 0xFF);
         EntryAt(d, 0)[entry::kExtraDirTracks] = 1;
       },
       kSamDos,
       80,
       {},
       0},
      {"MasterDOS without extra tracks",
       [](Document& d) { EntryAt(d, 0)[entry::kDiskNameHead] = 'N'; },
       kMasterDos,
       80,
       {},
       0},
      {"erased slot 0 does not end the directory",
       [](Document& d) {
         // A type byte of 0 with a name left behind marks an erased file. It is skipped and its 4
         // sectors are not counted, but the scan goes on.
         PokeEntry(d, 0, 0x00, "OLD", 4);
         PokeEntry(d, 1, 0x13, "NEW", 3);
       },
       kSamDos,
       80,
       {1},
       3},
      {"never-used slot hides later files",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 2);
         // Slot 1 stays all zero and ends the scan, so the 5 sectors of slot 2 are not counted.
         PokeEntry(d, 2, 0x13, "C", 5);
       },
       kSamDos,
       80,
       {0},
       2},
      {"flag-only type bytes are files",
       [](Document& d) {
         // The bits below the two flags are zero, yet the type byte as a whole is not, and that
         // makes the slot a file.
         PokeEntry(d, 0, 0x40, "P", 1);
         PokeEntry(d, 1, 0x80, "H", 1);
         PokeEntry(d, 2, 0xC0, "HP", 1);
       },
       kSamDos,
       80,
       {0, 1, 2},
       3},
      {"a file of no sectors is listed and adds nothing",
       [](Document& d) { PokeEntry(d, 0, 0x13, "EMPTY", 0); },
       kSamDos,
       80,
       {0},
       0},
      {"80 full slots stop at the count",
       [](Document& d) {
         // Slot 80 is filled too, to show that the scan stops at the directory size and not at an
         // empty slot.
         for (int s = 0; s <= 80; ++s) PokeEntry(d, s, 0x13, "F", 1);
       },
       kSamDos, 80, Range(0, 80), 80},
      {"one extra MasterDOS track: slots up to 97",
       [](Document& d) {
         // Slots 98 to 100 lie beyond the directory and must not be listed: 98 files of 2 sectors
         // make 196.
         for (int s = 0; s <= 100; ++s) PokeEntry(d, s, 0x01, "F", 2);
         EntryAt(d, 0)[entry::kDiskNameHead] = '*';
         EntryAt(d, 0)[entry::kExtraDirTracks] = 1;
       },
       kMasterDos, 98, Range(0, 98), 196},
      {"byte 255 above 35 gives 39 directory tracks",
       [](Document& d) {
         for (int s = 0; s < entry::kMaxSlots; ++s) EntryAt(d, s)[entry::kTypeByte] = 0x13;
         d.DiskImage[static_cast<std::size_t>(entry::EntryOffset(entry::kMaxSlots))] = 0x13;  // track 39: data
         EntryAt(d, 0)[entry::kDiskNameHead] = '*';
         // 157 is capped at 35 extra tracks: 80 + 35 * 20 - 2 = 778 slots.
         EntryAt(d, 0)[entry::kExtraDirTracks] = 157;
       },
       kMasterDos, 778, Range(0, 778), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::ZeroImage(doc);
    c.build(doc);
    const auto rows = ScanDirectory(doc);
    EXPECT_EQ(doc.DosFormat, c.dosFormat);
    EXPECT_EQ(doc.DirEntryCount, c.dirEntryCount);
    EXPECT_EQ(doc.FileSlots, c.slots);
    EXPECT_EQ(doc.UsedSectors, c.usedSectors);
    // Stops before the loop below could index past the end of a shorter list.
    ASSERT_EQ(rows.size(), c.slots.size());
    ASSERT_EQ(doc.FileBroken.size(), c.slots.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].slot, c.slots[i]);
  }
}

TEST(EntryOffset, SkipsTheMasterDosBootSector) {
  // Up to slot 79 the offset is slot * 256. From slot 80 on, 512 more bytes skip the boot sector:
  // slot 98 gives 25,088 + 512 = 25,600, the start of track 5.
  const std::pair<int, long> cases[] = {
      {0, 0},
      {1, 256},
      {79, 79 * 256},
      {80, 20'480 + 512},  // track 4 sector 2: sector 1 is the boot sector
      {81, 20'480 + 768},
      {97, 20'480 + 4'864},
      {98, 25'600},
      {777, 38 * 5'120 + 9 * 512 + 256},  // the last slot of track 38
  };
  for (const auto& [slot, offset] : cases) EXPECT_EQ(entry::EntryOffset(slot), offset) << slot;
}

TEST(DirectorySize, ExtraTracksLessTheBootSectorAndAtMost35) {
  // The two boot sector entries are deducted when there is at least one extra track, so 0 gives 80
  // and not 78.
  const std::pair<int, int> cases[] = {{0, 80}, {1, 98}, {2, 118}, {34, 758}, {35, 778}, {36, 778}, {255, 778}};
  for (const auto& [extra, count] : cases) {
    Document doc;
    test::NewImage(doc, kMasterDos, "X");
    EntryAt(doc, 0)[entry::kExtraDirTracks] = static_cast<std::uint8_t>(extra);
    EXPECT_EQ(DirectorySize(doc, kMasterDos), count) << extra;
    // The same byte has no say in the size on B-DOS.
    EXPECT_EQ(DirectorySize(doc, kBDos), 80) << extra;
  }
}

TEST(DirectoryMapBits, TrackFourFromSectorTwoAndTheWholeExtraTracks) {
  struct Case {
    int count, first, last;
  };
  // Two slots share a sector, so 98 slots mean 18 / 2 = 9 sectors, bits 1 to 9. Without extra
  // slots the range is empty, written as last before first.
  const Case cases[] = {{80, 1, 0}, {98, 1, 9}, {118, 1, 19}, {778, 1, 349}};
  for (const auto& c : cases) {
    const entry::MapBitRange bits = entry::DirectoryMapBits(c.count);
    EXPECT_EQ(bits.first, c.first) << c.count;
    EXPECT_EQ(bits.last, c.last) << c.count;
    EXPECT_FALSE(bits.Contains(0)) << c.count;  // the boot sector
  }
  EXPECT_EQ(entry::DirectoryMapBits(80).Count(), 0);
  EXPECT_EQ(entry::DirectoryMapBits(778).Count(), 349);
}

TEST(ScanDirectory, CountsBrokenChainsIntoStateAndRows) {
  Document doc;
  test::ZeroImage(doc);
  // A file that claims no sectors has no chain to follow and is sound.
  PokeEntry(doc, 0, 0x13, "GOOD", 0);
  PokeEntry(doc, 1, 0x13, "BROKEN", 2, {4, 1});  // (4,1) links to (0,0): one sector of two
  PokeEntry(doc, 2, 0x13, "OUTSIDE", 1, {0xD0, 1});
  const auto rows = ScanDirectory(doc);
  EXPECT_EQ(doc.CorruptedCount, 2);
  EXPECT_EQ(doc.FileBroken, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(rows[0].broken);
  EXPECT_EQ(rows[1].rowIcon, kIconBroken);
  EXPECT_EQ(rows[2].rowIcon, kIconBroken);
}

TEST(ScanDirectory, EmptiesStateWithoutImageAndStartsAfreshEachTime) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x13, "X", 2, {4, 1});
  ScanDirectory(doc);
  ScanDirectory(doc);  // a second scan replaces, never appends
  EXPECT_EQ(doc.FileSlots.size(), 1u);
  EXPECT_EQ(doc.UsedSectors, 2);
  EXPECT_EQ(doc.CorruptedCount, 1);

  // The document still holds the results of the last scan, so the zeros below show that the scan
  // clears them even without an image.
  doc.ImageLoaded = false;
  EXPECT_TRUE(ScanDirectory(doc).empty());
  EXPECT_TRUE(doc.FileSlots.empty());
  EXPECT_TRUE(doc.FileBroken.empty());
  EXPECT_EQ(doc.UsedSectors, 0);
  EXPECT_EQ(doc.CorruptedCount, 0);
}

TEST(SectorMapOrder, BitsAndAddressesAgree) {
  // The first side gives tracks 4 to 79, 760 sectors. The second side follows as tracks 0x80 to
  // 0xCF with 800 more, so bit 760 is its first sector.
  EXPECT_EQ(entry::MapSectorAddress(0), (SectorAddress{4, 1}));
  EXPECT_EQ(entry::MapSectorAddress(759), (SectorAddress{79, 10}));
  EXPECT_EQ(entry::MapSectorAddress(760), (SectorAddress{0x80, 1}));
  EXPECT_EQ(entry::MapSectorAddress(1559), (SectorAddress{0xCF, 10}));
  for (int k = 0; k < entry::kDataSectors; ++k) {
    const SectorAddress a = entry::MapSectorAddress(k);
    ASSERT_EQ(entry::MapBitOf(a), k);
    // Map order is image order from track 4 on.
    ASSERT_EQ(SectorOffset(a), 20'480L + k * 512L);
  }
  // Directory tracks, sector numbers outside 1 to 10, and the track just past the end of each
  // side.
  const SectorAddress notData[] = {{0, 1}, {3, 10}, {4, 0}, {4, 11}, {0x50, 1}, {0xD0, 1}};
  for (auto a : notData) EXPECT_EQ(entry::MapBitOf(a), -1);
}

}  // namespace
}  // namespace pk
