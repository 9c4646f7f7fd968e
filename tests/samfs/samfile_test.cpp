// A SAM file whole: copied between disks and kept in its PC form, with every field of its entry.
#include "samfs/samfile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

const LocalTime kWhen{5, 3, 2024, 14, 7};

void NewScanned(Document& doc, int flavour = kSamDos, std::string_view name = {}) {
  test::NewImage(doc, flavour, name);
  ScanDirectory(doc);
}

// The fixtures, by the names LoadFixtureImage takes.
const char* const kFixtures[] = {
    "screens.mgt",       "screens.sad", "screens-edsk.dsk", "basic-program.mgt", "masterdos-extended-dir.mgt",
    "samdos-ff-name.mgt"};

// Every file of every real disk goes into a new disk (after a first file, so that it lands in a
// slot of its own) and comes back with the same entry fields and the same bytes: directly, and
// through its PC form.
TEST(SamFileCopy, EveryFileOfTheRealDisksCopiesWhole) {
  int files = 0;
  for (const char* fixture : kFixtures) {
    Document source;
    const std::vector<ListingRow> rows = test::LoadFixtureImage(source, fixture);
    for (const ListingRow& row : rows) {
      SCOPED_TRACE(std::string(fixture) + " file " + row.number);
      const SamFileCopy copy = CopyOfSamFile(source, row.slot);
      EXPECT_EQ(copy.data.size(), std::size_t(entry::SectorCount(entry::At(source, row.slot))) * entry::kSectorData);

      const Outcome<SamFileCopy> decoded = DecodeSamFile(EncodeSamFile(copy));
      ASSERT_TRUE(decoded) << decoded.Message();
      EXPECT_EQ(decoded->entry, copy.entry);
      EXPECT_EQ(decoded->data, copy.data);

      Document dest;
      NewScanned(dest);
      ASSERT_EQ(test::Verdict(AddSamFile(dest, test::Pattern(10), "FIRST", kWhen)), test::kDone);
      const Outcome<AddResult> added = AddSamFileCopy(dest, *decoded);
      ASSERT_TRUE(added) << added.Message();
      EXPECT_EQ(added->listing.slot, 1);
      const SamFileCopy back = CopyOfSamFile(dest, 1);
      EXPECT_EQ(back.entry, copy.entry);
      EXPECT_EQ(back.data, copy.data);
      // The same row, file number aside, and the same content.
      ListingRow expected = row;
      expected.slot = 1;
      expected.number = "2";
      expected.broken = false;
      if (row.rowIcon == kIconBroken) expected.rowIcon = added->listing.rowIcon;
      EXPECT_EQ(added->listing.name, expected.name);
      EXPECT_EQ(added->listing.type, expected.type);
      EXPECT_EQ(added->listing.details, expected.details);
      EXPECT_EQ(added->listing.date, expected.date);
      EXPECT_EQ(added->listing.size, expected.size);
      EXPECT_EQ(added->listing.typeIcon, expected.typeIcon);
      EXPECT_EQ(ExtractSamFile(dest, 1), ExtractSamFile(source, row.slot));
      EXPECT_TRUE(CheckDisk(dest).empty());
      ++files;
    }
  }
  EXPECT_GT(files, 100);
}

TEST(SamFileCopy, FieldsTravelAndThePlaceIsNew) {
  Document source;
  NewScanned(source);
  const auto content = test::Pattern(3'000);
  ASSERT_EQ(test::Verdict(AddSamFile(source, content, "GAME", kWhen)), test::kDone);
  // A protected, hidden ZX CODE file with its own addresses and an old date.
  std::uint8_t* e = test::EntryAt(source, 0);
  e[entry::kTypeByte] = 0xC4;
  WriteLE16(e + entry::kZxLength, 3'000);
  WriteLE16(e + entry::kZxStart, 16'384);
  WriteLE16(e + entry::kZxAutostartLine, 10);
  e[entry::kDateStamp] = 24;
  const SamFileCopy copy = CopyOfSamFile(source, 0);
  EXPECT_TRUE(std::all_of(copy.entry.begin() + entry::kFirstSector, copy.entry.begin() + 210,
                          [](std::uint8_t b) { return b == 0; }));

  // A disk whose first sectors are taken: the file goes where an add puts it.
  Document dest;
  NewScanned(dest);
  ASSERT_EQ(test::Verdict(AddSamFile(dest, test::Pattern(5'000), "OTHER", kWhen)), test::kDone);
  const int usedBefore = dest.UsedSectors;
  const Outcome<AddResult> added = AddSamFileCopy(dest, copy);
  ASSERT_TRUE(added);
  const std::uint8_t* d = test::EntryAt(dest, 1);
  EXPECT_EQ(d[entry::kTypeByte], 0xC4);
  EXPECT_EQ(entry::ZxStart(d), 16'384u);
  EXPECT_EQ(entry::ZxAutostartLine(d), 10u);
  EXPECT_EQ(d[entry::kDateStamp], 24);
  EXPECT_EQ(entry::FirstSector(d), entry::MapSectorAddress(10));  // after OTHER's ten sectors
  EXPECT_EQ(dest.UsedSectors, usedBefore + int(entry::SectorCount(d)));
  EXPECT_TRUE(dest.ImageModified);
  EXPECT_EQ(ExtractSamFile(dest, 1), ExtractSamFile(source, 0));
  EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(dest, true)), test::kDone);
}

// Slot 0 also holds the disk's own bytes: the copy takes the file's, never the disk's.
TEST(SamFileCopy, SlotZeroKeepsTheDisksFlavourAndName) {
  Document source;
  NewScanned(source, kBDos, "SOURCE DISK NAME");
  ASSERT_EQ(test::Verdict(AddSamFile(source, test::Pattern(700), "FILE", kWhen)), test::kDone);
  const SamFileCopy copy = CopyOfSamFile(source, 0);  // carries the B-DOS name and signature

  for (const int flavour : {kSamDos, kMasterDos, kBDos}) {
    SCOPED_TRACE(flavour);
    Document dest;
    NewScanned(dest, flavour, flavour == kSamDos ? "" : "TARGET");
    const std::string name = dest.DiskName;
    const Outcome<AddResult> added = AddSamFileCopy(dest, copy);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->listing.slot, 0);
    ScanDirectory(dest);
    EXPECT_EQ(dest.DosFormat, flavour);
    EXPECT_EQ(dest.DiskName, name);
    EXPECT_EQ(ExtractSamFile(dest, 0), ExtractSamFile(source, 0));
  }
}

TEST(SamFileCopy, RefusedLikeAnAddAndChangesNothing) {
  Document source;
  NewScanned(source);
  ASSERT_EQ(test::Verdict(AddSamFile(source, test::Pattern(600'000), "BIG", kWhen)), test::kDone);
  const SamFileCopy big = CopyOfSamFile(source, 0);

  Document dest;
  NewScanned(dest);
  ASSERT_EQ(test::Verdict(AddSamFile(dest, test::Pattern(300'000), "HALF", kWhen)), test::kDone);
  auto before = test::Snapshot(dest);
  EXPECT_EQ(test::Verdict(AddSamFileCopy(dest, big)), kNotEnoughSpace);
  EXPECT_TRUE(test::ChangedOffsets(before, dest).empty());

  SamFileCopy wrong = big;
  wrong.data.pop_back();
  EXPECT_EQ(test::Verdict(AddSamFileCopy(dest, wrong)), "not a SAM file");
  SamFileCopy erased = CopyOfSamFile(dest, 0);
  erased.entry[entry::kTypeByte] = 0;
  EXPECT_EQ(test::Verdict(AddSamFileCopy(dest, erased)), "not a SAM file");
  EXPECT_TRUE(test::ChangedOffsets(before, dest).empty());
}

TEST(SamFileForm, OnlyTheExactFormIsRead) {
  Document doc;
  NewScanned(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(1'200), "FORM", kWhen)), test::kDone);
  const std::vector<std::uint8_t> bytes = EncodeSamFile(CopyOfSamFile(doc, 0));
  ASSERT_EQ(bytes.size(), kSamFileHeadSize + 3u * entry::kSectorData);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("SAMFILE\x1A"));
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(bytes[9], 19);  // the entry follows: its type byte first

  const auto with = [&](auto change) {
    std::vector<std::uint8_t> b = bytes;
    change(b);
    return test::Verdict(DecodeSamFile(b));
  };
  constexpr int kEntry = 9;
  EXPECT_EQ(with([](auto&) {}), test::kDone);
  EXPECT_EQ(with([](auto& b) { b[0] = 'X'; }), "This is not a .samfile: it does not start with \"SAMFILE\".");
  EXPECT_EQ(with([](auto& b) { b[8] = 2; }), "The .samfile is of form 2; this program reads form 1.");
  EXPECT_EQ(with([](auto& b) { b.pop_back(); }),
            "The .samfile is cut short: its entry claims 3 sectors (1530 bytes of data) but it holds 1529.");
  EXPECT_EQ(with([](auto& b) { b.push_back(0); }),
            "The .samfile holds 1531 bytes of data where its entry claims 3 sectors (1530 bytes).");
  EXPECT_EQ(with([](auto& b) { b.resize(20); }),
            "The .samfile is cut short: it ends inside its directory entry, after 20 of 265 bytes.");
  EXPECT_EQ(with([](auto& b) { b[kEntry + entry::kSectorCount + 1] = 4; }),
            "The .samfile is cut short: its entry claims 4 sectors (2040 bytes of data) but it holds 1530.");
  // Forged entries: no kind of file, flags alone, no sectors, a length the sectors cannot hold.
  EXPECT_EQ(with([](auto& b) { b[kEntry] = 0; }), "The .samfile's type byte (0x00) names no kind of file.");
  EXPECT_EQ(with([](auto& b) { b[kEntry] = 0xC0; }), "The .samfile's type byte (0xC0) names no kind of file.");
  EXPECT_EQ(with([](auto& b) { b[kEntry] = 0x0E; }), "The .samfile's type byte (0x0E) names no kind of file.");
  EXPECT_EQ(with([](auto& b) {
              b[kEntry + entry::kSectorCount + 1] = 0;
              b.resize(kSamFileHeadSize);
            }),
            "The .samfile's entry claims 0 sectors; a file on a disk has 1 to 1560.");
  EXPECT_EQ(with([](auto& b) {
              // 500,000 bytes: 30 pages and 8,480.
              b[kEntry + entry::kLengthPages] = 30;
              WriteLE16(&b[kEntry + entry::kLengthInPage], 8'480);
              b[kSamFileHeadSize + 7] = 30;
              WriteLE16(&b[kSamFileHeadSize + 1], 8'480);
            }),
            "The .samfile's entry gives a length of 500000 bytes, more than its 3 sectors hold.");
  // Where it lay on its disk is not taken from the form.
  EXPECT_EQ(with([](auto& b) { b[kEntry + entry::kFirstSector] = 0x55; }), test::kDone);
  std::vector<std::uint8_t> placed = bytes;
  placed[9 + entry::kFirstSector] = 0x55;
  EXPECT_EQ(DecodeSamFile(placed)->entry[entry::kFirstSector], 0);
}

}  // namespace
}  // namespace pk
