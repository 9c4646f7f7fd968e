// Damaged files told one way by the listing, the status bar, check and extraction; names the DOS
// can find; dates with two-digit years; directories that are no SAM directory.
#include <gtest/gtest.h>

#include <random>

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

using namespace pk::test;

// Day, month, year, hour, minute: 5 March 2024, 14:07.
const LocalTime kWhen{5, 3, 2024, 14, 7};

// The chain problem check reports for the slot, or empty.
std::string CheckedChainProblem(const Document& doc, int slot) {
  // Check also reports chains that run through the directory, but ChainDamage does not count that
  // as a broken chain, so such lines are passed over to keep the two comparable. Map problems and
  // excessive counts drop out because their text starts differently.
  for (const Damage& d : CheckDisk(doc))
    if (d.slot == slot && d.problem.starts_with("chain ") && !d.problem.starts_with("chain runs through"))
      return d.problem;
  return {};
}

// Every rule that names damaged files gives the same answer for every listed file.
void ExpectOneVerdict(const Document& doc, const std::vector<ListingRow>& rows) {
  int broken = 0;
  // Rows and FileBroken run in parallel by position in the listing, while the other calls take the
  // slot. The two numbers part as soon as an erased slot precedes a file.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int slot = rows[i].slot;
    SCOPED_TRACE(slot);
    const std::string damage = ChainDamage(doc, slot);
    EXPECT_EQ(rows[i].broken, !damage.empty());
    EXPECT_EQ(rows[i].rowIcon == kIconBroken, rows[i].broken);
    EXPECT_EQ(doc.FileBroken[i], rows[i].broken);
    EXPECT_EQ(CheckedChainProblem(doc, slot), damage);
    // A row made afresh for one slot has to agree with the row from the whole scan.
    EXPECT_EQ(MakeListingRow(doc, slot).broken, rows[i].broken);
    broken += rows[i].broken;
  }
  EXPECT_EQ(doc.CorruptedCount, broken);
  // Pane 3 of the status bar holds the damaged count, pane 4 the free space.
  EXPECT_EQ(UpdateStatusBar(doc)[3], std::to_string(broken) + " Corrupted files");
}

// Disk images from several DOS flavours and container formats must yield consistent verdicts, and
// none may be taken for something other than a SAM disk.
TEST(Damage, EveryRealDiskGetsOneVerdictPerFile) {
  for (const char* fixture :
       {"masterdos-extended-dir.mgt", "samdos-ff-name.mgt", "screens.sad", "screens-edsk.dsk", "screens.mgt",
        "basic-program.mgt"}) {
    SCOPED_TRACE(fixture);
    Document doc;
    const auto rows = LoadFixtureImage(doc, fixture);
    ExpectOneVerdict(doc, rows);
    EXPECT_EQ(NotSamDiskText(doc), "");
  }
}

struct DamageCase {
  const char* what;
  std::function<void(Document&)> build;  // slot 0, a SAM CODE file of 1,500 bytes in three sectors
  std::string damage;
};

TEST(Damage, EachKindIsNamedTheSameWayEverywhere) {
  const std::vector<SectorAddress> three = DataSectors(0, 3);  // track 4 sectors 1-3
  // A sector carries 510 bytes of content before its two-byte link, and the first one gives up 9
  // of them to the file header. One sector thus supplies 501 bytes and two supply 1011. The last
  // row raises the count to 4 while the length needs three sectors, and the message then counts
  // sectors instead of bytes.
  const DamageCase cases[] = {
      {"sound", [](Document&) {}, ""},
      {"ends early", [&](Document& d) { PokeLink(d, three[1], {0, 0}); }, "chain ends after 1011 of 1500 bytes"},
      {"leaves the disk", [&](Document& d) { PokeLink(d, three[0], {0xD0, 1}); },
       "chain leaves the disk at track 208 sector 1 after 501 of 1500 bytes"},
      {"loops back to itself", [&](Document& d) { PokeLink(d, three[0], three[0]); },
       "chain loops back to track 4 sector 1 after 501 of 1500 bytes"},
      {"loops back within its count", [&](Document& d) { PokeLink(d, three[1], three[0]); },
       "chain loops back to track 4 sector 1 after 1011 of 1500 bytes"},
      {"a loop after the count is not read", [&](Document& d) { PokeLink(d, three[2], three[0]); }, ""},
      {"count above what the content needs, chain short of it",
       [&](Document& d) { WriteBE16(EntryAt(d, 0) + entry::kSectorCount, 4); }, "chain ends after 3 of 4 sectors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    ZeroImage(doc);
    PokeEntry(doc, 0, 19, "DATA");
    PokeChain(doc, 0, three);
    // With the 9-byte header this makes 1509 bytes, which needs all three sectors (1530 bytes).
    // Progress is therefore reported in bytes, unlike in a file without a usable length.
    WriteLE16(EntryAt(doc, 0) + entry::kLengthInPage, 1500);
    // The damage goes in after the sound file is complete and before the scan, since the scan
    // fills the state that ExpectOneVerdict compares.
    c.build(doc);
    const auto rows = ScanDirectory(doc);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ChainDamage(doc, 0), c.damage);
    ExpectOneVerdict(doc, rows);
    // Extraction still gives the whole length, whatever the chain could supply.
    EXPECT_EQ(ExtractSamFile(doc, 0).size(), 1500u);
  }
}

TEST(Damage, LoopsClaimingHugeCountsStayBounded) {
  Document doc;
  FullMasterDosDirectory(doc, 65535, /*loop=*/true);
  const auto rows = ScanDirectory(doc);
  EXPECT_EQ(doc.CorruptedCount, static_cast<int>(rows.size()));
  // The walk stops at the first sector it meets again. A disk has 1560 data sectors, so that
  // bounds the work per file even when the count claims 65535.
  EXPECT_EQ(ChainDamage(doc, 0), "chain loops back to track 4 sector 1 after 1560 of 65535 sectors");
}

// --- A directory that is no SAM directory -------------------------------------------------------

TEST(NotSamDisk, RandomBytesSayItAndFreeSpaceIsNeverBelowZero) {
  Document doc;
  ZeroImage(doc);
  // A fixed seed gives the same bytes on each run and with each standard library, so the
  // expectations below cannot fail by chance.
  std::mt19937 rng(19);
  for (long i = 0; i < kImageSize; ++i) doc.DiskImage.data()[i] = static_cast<std::uint8_t>(rng());
  EntryAt(doc, 0)[entry::kBdosSignature] = 0;  // not by chance B-DOS
  ScanDirectory(doc);
  // With fewer than eight files NotSamDiskText stays silent, and the checks of its text would mean
  // nothing.
  ASSERT_GE(doc.FileSlots.size(), 8u);
  const std::string text = NotSamDiskText(doc);
  EXPECT_TRUE(text.starts_with("This does not look like a SAM disk: ")) << text;
  EXPECT_NE(text.find(" of " + std::to_string(doc.FileSlots.size()) + " files are damaged"), std::string::npos);
  // Random sector counts add up to far more than the disk holds; the free space is shown as zero
  // rather than as a negative number.
  EXPECT_EQ(UpdateStatusBar(doc)[4], "0.0 K free");
  ASSERT_FALSE(CheckDisk(doc).empty());
}

// Both limits are inclusive: 6 of 8 and 30 of 40 are exactly three quarters and are suspect, 29 of
// 40 is 72.5 percent and is not. Seven files are too few even when all are damaged, and an empty
// directory is not suspect.
TEST(NotSamDisk, ThresholdIsEightFilesAndThreeInFourDamaged) {
  struct Case {
    int files, damaged;
    bool suspect;
  };
  for (const Case c : {Case{8, 6, true}, Case{8, 5, false}, Case{7, 7, false}, Case{40, 30, true}, Case{40, 29, false},
                       Case{0, 0, false}}) {
    // A bare state without an image is enough, because the verdict rests on the number of slots
    // and the damaged count. The slot values themselves do not matter.
    DirectoryState state;
    state.FileSlots.assign(static_cast<std::size_t>(c.files), 0);
    state.CorruptedCount = c.damaged;
    EXPECT_EQ(!NotSamDiskText(state).empty(), c.suspect) << c.files << " " << c.damaged;
  }
}

// --- Adding when the maps disagree with the counts ----------------------------------------------

TEST(AddSamFile, SaysWhyTheMapsLeaveNoRoomWhenTheCountsDo) {
  Document doc;
  LoadFixtureImage(doc, "samdos-ff-name.mgt");
  // Free space comes from the sector counts of the entries: 770 K is 1540 sectors of 512 bytes.
  // The maps mark just as many as used without an owner, so there is no sector left to allocate.
  EXPECT_EQ(UpdateStatusBar(doc)[4], "770.0 K free");
  const auto before = Snapshot(doc);
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(1000), "NEW", kWhen)),
            std::string(kNotEnoughSpace) +
                ": the disk's sector maps mark 1540 sectors as used that no file accounts for; run check");
  // A refused addition must leave the image untouched, byte for byte.
  EXPECT_TRUE(ChangedOffsets(before, doc).empty());

  // A disk truly full keeps the plain message.
  Document full;
  NewImage(full, kSamDos);
  ScanDirectory(full);
  // 700,000 bytes take 1373 of the 1560 sectors. The 187 left hold about 95,000 bytes, too few for
  // the second file, and here the maps and counts agree.
  ASSERT_EQ(Verdict(AddSamFile(full, Pattern(700'000), "BIG", kWhen)), kDone);
  EXPECT_EQ(Verdict(AddSamFile(full, Pattern(200'000), "MORE", kWhen)), kNotEnoughSpace);
}

// --- Names ----------------------------------------------------------------------------------------

TEST(SameSamName, IgnoresBitFiveAsTheDosDoes) {
  // Bit 5 (0x20) is the difference between "a" (0x61) and "A" (0x41). Shorter names are compared
  // as if padded with blanks to ten characters.
  EXPECT_TRUE(SameSamName("Screen", "SCREEN    "));
  EXPECT_TRUE(SameSamName("screen", std::string("SCREEN\0\0\0\0", 10)));  // a blank matches a zero byte
  EXPECT_FALSE(SameSamName("SCREEN1", "SCREEN2"));
  EXPECT_FALSE(SameSamName("AB", "ABC"));
}

TEST(FileNames, AddAndRenameRefuseANameTheDiskHasAndNoName) {
  Document doc;
  NewImage(doc, kSamDos);
  ScanDirectory(doc);
  ASSERT_EQ(Verdict(AddSamFile(doc, Pattern(10), "Loader", kWhen)), kDone);
  ASSERT_EQ(Verdict(AddSamFile(doc, Pattern(10), "GAME", kWhen)), kDone);
  // The message quotes the name as stored, not as typed, and numbers slot 0 as file 1.
  const std::string taken =
      "There is a file named \"Loader\" already (file 1); the SAM does not tell names apart by letter case and "
      "would load only one of them.";
  const auto before = Snapshot(doc);
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(10), "LOADER", kWhen)), taken);
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(10), "loader    more", kWhen)), taken);  // cut to ten, trailing blanks
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(10), "", kWhen)), "A file needs a name; blanks alone are no name.");
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(10), "   ", kWhen)), "A file needs a name; blanks alone are no name.");
  // Slot 1 is GAME, so this would give it the name of slot 0.
  EXPECT_EQ(Verdict(RenameSamFile(doc, 1, "loader")), taken);
  EXPECT_EQ(Verdict(RenameSamFile(doc, 1, "  ")), "A file needs a name; blanks alone are no name.");
  EXPECT_TRUE(ChangedOffsets(before, doc).empty());
  // The test does not rescan, so the additions themselves must keep the file list current and the
  // refusals must not add to it.
  EXPECT_EQ(doc.FileSlots.size(), 2u);
  // A file keeps or recases its own name.
  EXPECT_EQ(Verdict(RenameSamFile(doc, 0, "LOADER")), kDone);
  EXPECT_EQ(Verdict(RenameSamFile(doc, 1, "Game")), kDone);
  // A longer name that merely begins with an existing one is no clash.
  EXPECT_EQ(Verdict(AddSamFile(doc, Pattern(10), "LOADER2", kWhen)), kDone);
}

TEST(TypedFileName, KeepsToWhatTheSamShowsAsTyped) {
  struct Case {
    const char* typed;  // UTF-8
    std::string stored;
    const char* refusal;
  };
  // The first name has eleven characters and comes back whole, so cutting to ten is not done here.
  // The backquote is refused because its code 0x60 shows as a pound sign on the SAM. Literals such
  // as "\xC2\xA3" "5" are split because a hex escape would otherwise swallow the digit after it.
  const Case cases[] = {
      {"Game 1 (v2)", "Game 1 (v2)", nullptr},
      {"~!@#$%^&*_", "~!@#$%^&*_", nullptr},
      {"\xC2\xA3" "5", "\x60" "5", nullptr},             // £ is 0x60 on the SAM
      {"\xC2\xA9" "1990", "\x7F" "1990", nullptr},       // © is 0x7F
      {"a`b", "", "The SAM shows \"`\" as \"\xA3\"; type \"\xA3\" if that is what you mean."},
      {"caf\xC3\xA9", "", "The SAM cannot show \"\xE9\" (U+00E9) in a file name."},
      {"\xE2\x82\xAC" "1", "", "The SAM cannot show the character U+20AC in a file name."},
      {"tab\there", "", "The SAM cannot show the character U+0009 in a file name."},
      {"bad\xFF", "", "The name is not valid UTF-8 text."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Outcome<std::string> name = TypedFileName(c.typed);
    if (c.refusal) {
      EXPECT_EQ(Verdict(name), c.refusal);
    } else {
      // Stops the test before a refused name is dereferenced.
      ASSERT_TRUE(name) << name.Message();
      EXPECT_EQ(*name, c.stored);
    }
  }
}

// Unlike a typed name, a PC file's name is not refused: what the SAM cannot show becomes an
// underscore, one per character and not per byte, so the two bytes of "\xC3\xA9" give one. The
// result is cut to ten characters, which "screen.bin" just fills.
TEST(PcFileSamName, ShortensAndReplacesWhatTheSamCannotShow) {
  EXPECT_EQ(SamNameOfPcFile("screen.bin"), "screen.bin");
  EXPECT_EQ(SamNameOfPcFile("loader.code"), "loader.cod");
  EXPECT_EQ(SamNameOfPcFile("caf\xC3\xA9.bin"), "caf_.bin");
  EXPECT_EQ(SamNameOfPcFile("\xC2\xA3" "1.txt"), "\x60" "1.txt");
  EXPECT_EQ(SamNameOfPcFile("a`b"), "a_b");
  EXPECT_EQ(SamNameOfPcFile("tooooo long name"), "tooooo lon");
}

// --- Dates ----------------------------------------------------------------------------------------

TEST(Dates, TwoDigitYearsOfRealDisksAreThisCentury) {
  Document doc;
  const auto rows = LoadFixtureImage(doc, "screens.sad");
  ASSERT_FALSE(rows.empty());
  // The listing and the ISO form read the same stamp and must agree on the century.
  for (const ListingRow& row : rows) {
    EXPECT_EQ(row.date, "31-10-2025 16:10");
    EXPECT_EQ(DateIso(entry::At(doc, row.slot) + entry::kDateStamp), "2025-10-31T16:10");
  }
  Document md;
  const auto mdRows = LoadFixtureImage(md, "masterdos-extended-dir.mgt");
  EXPECT_EQ(mdRows[0].date, "11-10-2025 03:05");
}

TEST(Dates, IsoFormOnlyForDatesACalendarHas) {
  struct Case {
    std::uint8_t d, m, y, h, n;
    const char* iso;
  };
  // Year bytes 24 and 25 mean 2024 and 2025, while 99 means 1999. Empty results come from dates or
  // times that do not exist, such as 29 February 2023, hour 24, minute 60 or day 0, and from the
  // year byte 255.
  const Case cases[] = {
      {31, 10, 25, 16, 10, "2025-10-31T16:10"}, {5, 7, 99, 9, 3, "1999-07-05T09:03"},
      {5, 0xB8, 99, 0x4B, 0x2A, "1999-07-05T09:11:20"}, {29, 2, 24, 0, 0, "2024-02-29T00:00"},
      {29, 2, 23, 0, 0, ""}, {31, 2, 124, 0, 0, ""}, {1, 1, 100, 24, 0, ""}, {1, 1, 0, 0, 60, ""},
      {1, 0x80, 100, 0, 0, ""}, {0, 7, 99, 9, 3, ""}, {5, 7, 255, 9, 3, ""},
  };
  for (const auto& c : cases) {
    const std::uint8_t stamp[5] = {c.d, c.m, c.y, c.h, c.n};
    // The casts print numbers; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(DateIso(stamp), c.iso) << int(c.d) << "/" << int(c.m) << "/" << int(c.y);
  }
}

TEST(Dates, WritingKeepsTheYearAbove1900) {
  Document doc;
  NewImage(doc, kSamDos);
  ScanDirectory(doc);
  const LocalTime when{31, 10, 2025, 16, 10};
  ASSERT_EQ(Verdict(AddSamFile(doc, Pattern(10), "NOW", when)), kDone);
  // The third byte of the stamp is the year less 1900: 2025 is stored as 125, and reading it back
  // gives 2025 again.
  EXPECT_EQ(EntryAt(doc, 0)[entry::kDateStamp + 2], 125);
  EXPECT_EQ(MakeListingRow(doc, 0).date, "31-10-2025 16:10");
}

}  // namespace
}  // namespace pk
