/*
 * Moves files between the PC and a SAM disk image held in memory, and checks what each direction
 * keeps. A PC file goes in through SaveSamFile, which reads it, fits its name to ten characters
 * and adds it; ExtractToPcFile and ExtractionTargets serve the way out. Each test builds its own
 * empty disk with NewScanned and looks at the raw directory entries or the slot list besides what
 * the calls return. A refused file comes back as a message in the outcome, while a PC file that
 * cannot be read raises FileError.
 */
#include "host/pcfiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fileerror.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/samfile.h"
#include "host/pcnames.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::EntryAt;

void NewScanned(Document& doc) {
  test::NewImage(doc, kSamDos, {});
  ScanDirectory(doc);
}

TEST(SaveSamFile, ReadsThePcFileAndNamesItAfterItsLastComponent) {
  test::TempDir dir;
  Document doc;
  NewScanned(doc);
  const auto content = test::Pattern(12'345);
  test::WriteFile(dir.file("loader.code"), content);
  test::WriteFile(dir.file("\xC3\xA9t\xC3\xA9\xE2\x82\xAC.bin"), {7});  // "été€.bin"
  test::WriteFile(dir.file("\xC2\xA3" "5.bin"), {8});                         // "£5.bin"
  const Outcome<AddResult> cut = SaveSamFile(doc, dir.file("loader.code"));
  ASSERT_EQ(test::Verdict(cut), test::kDone);
  // "loader.code" has 11 characters, so the last one goes.
  EXPECT_EQ(cut->nameNote, "shortened to \"loader.cod\" (a SAM file name holds 10 characters)");
  // Characters a SAM name cannot show become "_"; the SAM's own pound sign is kept.
  const Outcome<AddResult> replaced = SaveSamFile(doc, dir.file("\xC3\xA9t\xC3\xA9\xE2\x82\xAC.bin"));
  ASSERT_EQ(test::Verdict(replaced), test::kDone);
  // Replacement counts characters, not UTF-8 bytes: é takes two bytes and € three, yet each
  // becomes a single underscore.
  EXPECT_EQ(replaced->nameNote,
            "stored as \"_t__.bin\" (a SAM file name holds 10 characters: printable ASCII, \xC2\xA3 and \xC2\xA9; "
            "others become _)");
  const Outcome<AddResult> pound = SaveSamFile(doc, dir.file("\xC2\xA3" "5.bin"));
  ASSERT_EQ(test::Verdict(pound), test::kDone);
  EXPECT_EQ(pound->nameNote, "");
  // The name begins one byte into the entry, after the type byte, and is padded with spaces to
  // ten.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 1), 10), "loader.cod");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 1) + 1), 10), "_t__.bin  ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 2) + 1), 10), "\x60" "5.bin    ");
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
  // SaveSamFile is given no time here, so the stamp can only be checked by range: the month in
  // byte 1, and in byte 2 the years since 1900 (2024 gives 124).
  const std::uint8_t* stamp = EntryAt(doc, 0) + entry::kDateStamp;
  EXPECT_GE(stamp[1], 1);
  EXPECT_LE(stamp[1], 12);
  EXPECT_GE(stamp[2], 124);  // a year from 2024 on
}

TEST(SaveSamFile, UnreadableFileThrowsAndChangesNothing) {
  test::TempDir dir;
  Document doc;
  NewScanned(doc);
  const auto before = test::Snapshot(doc);
  EXPECT_THROW(SaveSamFile(doc, dir.file("missing.bin")), FileError);
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  EXPECT_FALSE(doc.ImageModified);
  EXPECT_TRUE(doc.FileSlots.empty());
}

// What get --with-header writes, put restores as it was; a file that begins like that form but is
// not whole is refused with the reason, never stored as CODE.
TEST(SamFileOnThePc, ExtractWithHeaderThenAddGivesTheFileBack) {
  test::TempDir dir;
  Document source;
  NewScanned(source);
  ASSERT_EQ(test::Verdict(AddSamFile(source, test::Pattern(2'000), "BASIC", LocalTime{1, 2, 2003, 4, 5})),
            test::kDone);
  // Set straight in the entry, so that the round trip has more to keep than data: 0x50 is the
  // BASIC type 0x10 with the protection bit 0x40 added.
  EntryAt(source, 0)[entry::kTypeByte] = 0x50;  // protected SAM BASIC
  EntryAt(source, 0)[entry::kExecPage] = 0;
  WriteLE16(EntryAt(source, 0) + entry::kExecOffset, 10);  // runs from line 10
  const std::string kept = dir.file("BASIC.samfile");
  ExtractToPcFile(source, 0, kept, true);
  EXPECT_EQ(test::ReadFile(kept), EncodeSamFile(CopyOfSamFile(source, 0)));

  Document dest;
  NewScanned(dest);
  const Outcome<AddResult> added = SaveSamFile(dest, kept);
  ASSERT_TRUE(added) << added.Message();
  EXPECT_EQ(CopyOfSamFile(dest, 0).entry, CopyOfSamFile(source, 0).entry);
  EXPECT_EQ(added->listing.details, "Autostart at line 10");
  EXPECT_EQ(added->listing.rowIcon, kIconProtected);

  // One byte more or less, and it is refused as it stands.
  std::vector<std::uint8_t> bytes = test::ReadFile(kept);
  // The form holds whole sectors, not just the 2,000 bytes added: 4 sectors of 510 bytes make
  // 2,040. One byte more gives 2,041, and taking two off that gives 2,039 for the cut file.
  bytes.push_back(0);
  test::WriteFile(dir.file("longer.samfile"), bytes);
  EXPECT_EQ(test::Verdict(SaveSamFile(dest, dir.file("longer.samfile"))),
            "The .samfile holds 2041 bytes of data where its entry claims 4 sectors (2040 bytes).");
  bytes.resize(bytes.size() - 2);
  test::WriteFile(dir.file("cut.samfile"), bytes);
  EXPECT_EQ(test::Verdict(SaveSamFile(dest, dir.file("cut.samfile"))),
            "The .samfile is cut short: its entry claims 4 sectors (2040 bytes of data) but it holds 2039.");
  EXPECT_EQ(dest.FileSlots.size(), 1u);
}

TEST(SamFileOnThePc, ExtractionTargetsAreSafeUniqueAndSuffixed) {
  Document doc;
  NewScanned(doc);
  // Joined to the target folder as they stand, "a/b" and ".." would lead to some other folder.
  for (const char* name : {"A", "a/b", "B", "..", "x.y"})
    ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(5), name, LocalTime{})), test::kDone);
  // Two files of one name are refused by an add, yet disks written elsewhere hold them.
  entry::At(doc, 2)[entry::kFileName] = 'A';
  std::vector<int> slots = {0, 1, 2, 3, 4};
  const std::vector<std::string> plain = ExtractionTargets(doc, slots, "out");
  const std::vector<std::string> names = UniquePcNames({"A", "a/b", "A", "..", "x.y"});
  for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(plain[i], "out/" + names[i]);
  EXPECT_EQ(plain[2], "out/A_2");
  // A folder given with its slash gets no second one, and the suffix follows the whole name, so
  // "x.y" keeps its own ending.
  EXPECT_EQ(ExtractionTargets(doc, {4}, "out/", ".samfile"), std::vector<std::string>{"out/x.y.samfile"});
}

}  // namespace
}  // namespace pk
