// The file system against directories that hostile or damaged disks hold: entries after the end of
// the directory, lengths no disk can hold, chains that run in circles.
#include <gtest/gtest.h>

#include <algorithm>

#include "samfs/chain.h"
#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

using namespace pk::test;

const LocalTime kWhen{5, 3, 2024, 14, 7};

std::vector<std::string> Problems(const Document& doc) {
  std::vector<std::string> out;
  for (const Damage& d : CheckDisk(doc)) out.push_back(std::to_string(d.slot) + ": " + d.problem);
  return out;
}

// --- Adding into the slot that ends the directory ----------------------------------------------

// Slot 0 holds a file in data sectors 0-2; slot 1 ends the directory; after it lie two entries an
// earlier disk left: one with its map and chain in sectors 3-5, one whose map is empty but whose
// chain runs through sectors 10-11.
void StaleEntriesAfterTheEnd(Document& doc) {
  NewImage(doc, kSamDos);
  PokeEntry(doc, 0, 19, "FIRST");
  PokeChain(doc, 0, DataSectors(0, 3), Pattern(1500, 1));
  PokeEntry(doc, 2, 19, "STALE");
  PokeChain(doc, 2, DataSectors(3, 3), Pattern(1500, 2));
  PokeEntry(doc, 3, 16, "NOMAP");
  PokeChain(doc, 3, DataSectors(10, 2), Pattern(1000, 3));
  std::fill_n(EntryAt(doc, 3) + entry::kSectorMap, entry::kSectorMapLength, 0);
  ScanDirectory(doc);
}

TEST(AddSamFile, IntoTheSlotThatEndsTheDirectoryKeepsOffTheEntriesThatComeToLight) {
  Document doc;
  StaleEntriesAfterTheEnd(doc);
  ASSERT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0}));
  const std::vector<std::uint8_t> stale(doc.DiskImage.data() + 2 * entry::kSize,
                                        doc.DiskImage.data() + 4 * entry::kSize);
  const std::vector<std::uint8_t> staleSectors(doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(3)),
                                               doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(12)));

  const auto content = Pattern(2'000, 4);  // 4 sectors
  const Outcome<AddResult> added = AddSamFile(doc, content, "NEW", kWhen);
  ASSERT_EQ(test::Verdict(added), test::kDone);

  // The new file takes the lowest sectors no file of the directory it makes holds: 6-9.
  const std::uint8_t* e = EntryAt(doc, 1);
  EXPECT_EQ(entry::FirstSector(e), entry::MapSectorAddress(6));
  for (int k = 0; k < 16; ++k) EXPECT_EQ(entry::MapBit(e, k), k >= 6 && k <= 9) << "bit " << k;
  EXPECT_EQ(ExtractSamFile(doc, 1), content);

  // The revealed entries show as they are, and the state is the scan's.
  EXPECT_EQ(std::vector<std::uint8_t>(doc.DiskImage.data() + 2 * entry::kSize, doc.DiskImage.data() + 4 * entry::kSize),
            stale);
  EXPECT_EQ(std::vector<std::uint8_t>(doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(3)),
                                      doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(6))),
            std::vector<std::uint8_t>(staleSectors.begin(), staleSectors.begin() + 3 * kSectorSize));
  EXPECT_EQ(std::vector<std::uint8_t>(doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(10)),
                                      doc.DiskImage.data() + SectorOffset(entry::MapSectorAddress(12))),
            std::vector<std::uint8_t>(staleSectors.begin() + 7 * kSectorSize, staleSectors.end()));
  EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(doc, true)), test::kDone);
  EXPECT_EQ(doc.FileSlots, (std::vector<std::uint16_t>{0, 1, 2, 3}));
  EXPECT_TRUE(added->relisted);
  ASSERT_EQ(added->rows.size(), 4u);
  EXPECT_EQ(added->row, 1);
  EXPECT_EQ(added->rows[2].name, "STALE     ");
  EXPECT_EQ(added->listing.slot, 1);
  for (const std::string& problem : Problems(doc)) EXPECT_EQ(problem.find("overlaps"), std::string::npos) << problem;
}

TEST(AddSamFile, KeepsOffTheChainsThatComeToLightAsFarAsTheirCountsGo) {
  // Entries after the end whose chains share one loop of data sectors 20-29, without maps: one
  // reaches 3 sectors into it, one 4, from elsewhere on the loop.
  Document doc;
  NewImage(doc, kSamDos);
  const auto loop = DataSectors(20, 10);
  for (std::size_t i = 0; i < loop.size(); ++i) PokeLink(doc, loop[i], loop[(i + 1) % loop.size()]);
  PokeEntry(doc, 1, 19, "THREE", 3, loop[0]);
  PokeEntry(doc, 2, 19, "FOUR", 4, loop[5]);
  ScanDirectory(doc);
  ASSERT_TRUE(doc.FileSlots.empty());

  const Outcome<AddResult> added = AddSamFile(doc, Pattern(23 * 510 - 9, 5), "NEW", kWhen);  // 23 sectors
  ASSERT_EQ(test::Verdict(added), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  std::vector<int> taken;
  for (int k = 0; k < 40; ++k)
    if (entry::MapBit(e, k)) taken.push_back(k);
  EXPECT_EQ(taken,
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24, 29}));
  EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(doc, true)), test::kDone);
}

TEST(AddSamFile, IntoTheLastSlotOfTheDirectoryBeforeNothingListsIncrementally) {
  Document doc;
  NewImage(doc, kSamDos);
  PokeEntry(doc, 0, 19, "FIRST");
  PokeChain(doc, 0, DataSectors(0, 1));
  ScanDirectory(doc);
  const Outcome<AddResult> added = AddSamFile(doc, Pattern(10, 1), "NEW", kWhen);
  EXPECT_FALSE(added->relisted);
  EXPECT_TRUE(added->rows.empty());
  EXPECT_EQ(added->row, 1);
  EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(doc, true)), test::kDone);
}

// --- Lengths no disk can hold -----------------------------------------------------------------

TEST(ContentLength, TheWholePageByteCountsOnlyForACountADiskHolds) {
  struct Case {
    unsigned sectors;
    std::uint8_t pages;
    std::uint32_t length;
  };
  const Case cases[] = {
      {1560, 48, 48u * 16'384},    // the largest file this program adds
      {1560, 255, 31u * 16'384},   // more than its sectors hold: the SAM's five bits
      {1561, 48, 16u * 16'384},    // a count no disk holds vouches for nothing
      {65535, 255, 31u * 16'384},  // the hostile entry: 507,904 bytes, not 4,177,920
      {65535, 31, 31u * 16'384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sectors << " sectors, " << int(c.pages) << " pages");
    Document doc;
    NewImage(doc, kSamDos);
    PokeEntry(doc, 0, 19, "LONG", c.sectors, entry::MapSectorAddress(0));
    EntryAt(doc, 0)[entry::kLengthPages] = c.pages;
    EXPECT_EQ(ContentLength(doc, 0), c.length);
  }
}

}  // namespace
}  // namespace pk
