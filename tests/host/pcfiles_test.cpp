/*
 * Checks SaveSamFile, which reads a PC file and adds it to a SAM disk under a name made from the
 * last part of its path. The tests work on a new, scanned SAMDOS image and compare the returned
 * note, the directory entry and the extracted content. A file that cannot be read must leave the
 * document untouched.
 */
#include "host/pcfiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fileerror.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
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
  // 12,345 is no multiple of 512, so the file's end does not fall on a sector boundary by size
  // alone.
  const auto content = test::Pattern(12'345);
  test::WriteFile(dir.file("loader.code"), content);
  test::WriteFile(dir.file("\xC3\xA9t\xC3\xA9\xE2\x82\xAC.bin"), {7});  // "été€.bin"
  // The literal is split because "\xA35" would read the 5 as another hex digit.
  test::WriteFile(dir.file("\xC2\xA3" "5.bin"), {8});                         // "£5.bin"
  const Outcome<AddResult> cut = SaveSamFile(doc, dir.file("loader.code"));
  ASSERT_EQ(test::Verdict(cut), test::kDone);
  EXPECT_EQ(cut->nameNote, "shortened to \"loader.cod\" (a SAM file name holds 10 characters)");
  // Characters a SAM name cannot show become "_"; the SAM's own pound sign is kept.
  const Outcome<AddResult> replaced = SaveSamFile(doc, dir.file("\xC3\xA9t\xC3\xA9\xE2\x82\xAC.bin"));
  ASSERT_EQ(test::Verdict(replaced), test::kDone);
  // One "_" replaces each character, not each UTF-8 byte: the euro sign takes three bytes but
  // gives a single "_".
  EXPECT_EQ(replaced->nameNote,
            "stored as \"_t__.bin\" (a SAM file name holds 10 characters: printable ASCII, \xC2\xA3 and \xC2\xA9; "
            "others become _)");
  const Outcome<AddResult> pound = SaveSamFile(doc, dir.file("\xC2\xA3" "5.bin"));
  ASSERT_EQ(test::Verdict(pound), test::kDone);
  // An empty note means the name was stored unchanged.
  EXPECT_EQ(pound->nameNote, "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 1), 10), "loader.cod");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 1) + 1), 10), "_t__.bin  ");
  // The name field starts at byte 1 of the entry and is padded with spaces to 10; the pound sign
  // is stored as 0x60.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 2) + 1), 10), "\x60" "5.bin    ");
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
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
  // The throw must come before any change to the image, the modified flag or the list of files.
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  EXPECT_FALSE(doc.ImageModified);
  EXPECT_TRUE(doc.FileSlots.empty());
}

}  // namespace
}  // namespace pk
