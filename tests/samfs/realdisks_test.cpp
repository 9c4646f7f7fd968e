// Disks written by SAM software and by other tools (tests/fixtures), listed, checked and changed.
#include <gtest/gtest.h>

#include <cstring>

#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

const LocalTime kWhen{5, 3, 2024, 14, 7};
constexpr long kBootSector = 4L * kTrackSize;  // track 4 sector 1

std::vector<std::uint8_t> BootSectorBytes(const Document& doc) {
  return {doc.DiskImage.data() + kBootSector, doc.DiskImage.data() + kBootSector + kSectorSize};
}

// MasterDOS keeps track 4 sector 1 as the boot sector: its one extra directory track holds 18
// entries, in sectors 2 to 10, and the first file starts in the boot sector.
TEST(RealDisks, MasterDosExtendedDirectoryListsAll98Files) {
  Document doc;
  const auto rows = test::LoadFixtureImage(doc, "masterdos-extended-dir.mgt");
  EXPECT_EQ(doc.DosFormat, kMasterDos);
  EXPECT_EQ(doc.DirEntryCount, 98);
  ASSERT_EQ(rows.size(), 98u);
  for (int i = 0; i < 98; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc.FileSlots[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].number, std::to_string(i + 1));
    EXPECT_EQ(TrimName(rows[static_cast<std::size_t>(i)].name), std::to_string(i + 1));
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].type, "Code");
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].details, "32768,0");
    EXPECT_FALSE(rows[static_cast<std::size_t>(i)].broken);
  }
  EXPECT_EQ(entry::FirstSector(entry::At(doc, 0)), (SectorAddress{4, 1}));
  EXPECT_EQ(UpdateStatusBar(doc),
            (StatusTexts{"MasterDOS format", "Disk has no name", "98 Files", "0 Corrupted files", "726.5 K free"}));
  EXPECT_TRUE(CheckDisk(doc).empty());
}

TEST(RealDisks, ChangingTheMasterDosDiskLeavesTheBootSectorToItsFile) {
  Document doc;
  test::LoadFixtureImage(doc, "masterdos-extended-dir.mgt");
  const auto boot = BootSectorBytes(doc);

  // Every slot is taken.
  auto before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(100), "NEW", kWhen)), kDirectoryFull);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());

  // Renaming file 81 writes the first entry of track 4 sector 2.
  before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(RenameSamFile(doc, 80, "EIGHTY-ONE")), test::kDone);
  for (long at : test::ChangedOffsets(before, doc)) EXPECT_TRUE(at > 20'992 && at <= 21'002) << at;

  // File 98 goes, a new file takes its slot (the second half of track 4 sector 10) and free
  // sectors after the boot file's.
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 97)), test::kDone);
  const Outcome<AddResult> added = AddSamFile(doc, test::Pattern(2000), "NEW", kWhen);
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(added->listing.slot, 97);
  EXPECT_EQ(added->listing.number, "98");
  EXPECT_EQ(entry::At(doc, 97), doc.DiskImage.data() + 4L * kTrackSize + 9 * kSectorSize + 256);
  EXPECT_EQ(std::memcmp(doc.DiskImage.data() + 25'344 + 1, "NEW       ", 10), 0);
  EXPECT_EQ(BootSectorBytes(doc), boot);
  EXPECT_EQ(ExtractSamFile(doc, 97), test::Pattern(2000));

  // Deleting the boot file frees its sector for the next file, which then may overwrite it.
  EXPECT_EQ(test::Verdict(DeleteSamFile(doc, 0)), test::kDone);
  EXPECT_EQ(BootSectorBytes(doc), boot);
  const Outcome<AddResult> next = AddSamFile(doc, test::Pattern(100, 7), "BOOT2", kWhen);
  ASSERT_EQ(test::Verdict(next), test::kDone);
  EXPECT_EQ(entry::FirstSector(entry::At(doc, next->listing.slot)), (SectorAddress{4, 1}));

  ScanDirectory(doc);
  EXPECT_EQ(doc.FileSlots.size(), 98u);
  EXPECT_TRUE(CheckDisk(doc).empty());
}

TEST(RealDisks, SamDosDiskWithFfNameBytesIsSamDos) {
  Document doc;
  const auto rows = test::LoadFixtureImage(doc, "samdos-ff-name.mgt");
  EXPECT_EQ(doc.DosFormat, kSamDos);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "F9 to LOAD");
  EXPECT_EQ(rows[0].size, "10.0K");
  EXPECT_EQ(rows[0].details, "491529,10000");
  EXPECT_EQ(UpdateStatusBar(doc),
            (StatusTexts{"SAM-DOS format", "Disk has no name", "1 Files", "0 Corrupted files", "770.0 K free"}));
  // Its one entry's sector map is all ones, as the rest of the entry's unused bytes are.
  const auto damage = CheckDisk(doc);
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].problem, "sector map marks 1540 sectors off the chain");
}

TEST(RealDisks, ScreensAndBasicProgramList) {
  struct Screen {
    const char* name;
    const char* size;
    const char* details;
  };
  const Screen screens[] = {
      {"m1_sm1", "7.0K", "Mode 1 screen"},  {"m2_sm1", "14.5K", "Mode 2 screen"}, {"m3_sm1", "24.5K", "Mode 3 screen"},
      {"m4_sm1", "24.5K", "Mode 4 screen"}, {"m1_sm2", "3.5K", "Mode 1 screen"},  {"m2_sm2", "7.5K", "Mode 2 screen"},
      {"m3_sm2", "11.0K", "Mode 3 screen"}, {"m4_sm2", "11.5K", "Mode 4 screen"}, {"m1_sm3", "4.5K", "Mode 1 screen"},
      {"m2_sm3", "10.0K", "Mode 2 screen"}, {"m3_sm3", "7.5K", "Mode 3 screen"},  {"m4_sm3", "9.0K", "Mode 4 screen"},
  };
  for (const char* fixture : {"screens.sad", "screens-edsk.dsk", "screens.mgt"}) {
    SCOPED_TRACE(fixture);
    Document doc;
    const auto rows = test::LoadFixtureImage(doc, fixture);
    ASSERT_EQ(rows.size(), std::size(screens));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(TrimName(rows[i].name), screens[i].name);
      EXPECT_EQ(rows[i].type, "SCREEN$");
      EXPECT_EQ(rows[i].size, screens[i].size);
      EXPECT_EQ(rows[i].details, screens[i].details);
    }
    EXPECT_EQ(UpdateStatusBar(doc),
              (StatusTexts{"SAM-DOS format", "Disk has no name", "12 Files", "0 Corrupted files", "645.0 K free"}));
    EXPECT_TRUE(CheckDisk(doc).empty());
  }

  Document doc;
  const auto rows = test::LoadFixtureImage(doc, "basic-program.mgt");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(TrimName(rows[0].name), "basic");
  EXPECT_EQ(rows[0].type, "Basic");
  EXPECT_EQ(UpdateStatusBar(doc)[4], "779.0 K free");
  EXPECT_TRUE(CheckDisk(doc).empty());
}

}  // namespace
}  // namespace pk
