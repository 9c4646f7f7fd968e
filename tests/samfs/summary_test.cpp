/*
 * Checks the status bar texts and the disk name behind one of them, on small images built in
 * memory. A test builds an image, pokes bytes into its directory entries where needed, and scans
 * it into the Document, from which UpdateStatusBar makes its five texts: flavour, name, files,
 * corrupted files, free space. Pokes come before the scan, so that the texts are read from a
 * Document that has seen them. The naming tests take a snapshot after the scan and compare it with
 * the image afterwards, to show which bytes a name change touched.
 */
#include "samfs/summary.h"

#include <gtest/gtest.h>

#include <cstring>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/newimage.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

using test::EntryAt;

// One sector more or less is half a kilobyte, so odd counts end in .5. The case of -1 matters on
// its own: its whole part is zero, and the sign must still appear. The last case is an 80-slot
// disk with two entries claiming 65,535 sectors each: 1,560 - 131,070 = -129,510.
TEST(FreeSpaceText, HalfKilobytePerSectorWithSign) {
  const std::pair<int, const char*> cases[] = {
      {1560, "780.0 K free"}, {1559, "779.5 K free"}, {1, "0.5 K free"},   {0, "0.0 K free"},
      {-1, "-0.5 K free"},    {-2, "-1.0 K free"},    {-3, "-1.5 K free"}, {-129'510, "-64755.0 K free"},
  };
  for (const auto& [sectors, text] : cases) EXPECT_EQ(FreeSpaceText(sectors), text) << sectors;
}

struct StatusCase {
  const char* what;
  int dosFormat;
  const char* name;
  StatusTexts texts;
};

TEST(UpdateStatusBar, NewDisksOfEachFlavour) {
  // Names show with their padding: "GAMES" fills ten characters on MasterDOS, while B-DOS shows
  // sixteen, blanks included, even when the name is empty.
  const StatusCase cases[] = {
      {"SAM-DOS", kSamDos, "", {"SAM-DOS format", "Disk has no name", "0 Files", "0 Corrupted files", "780.0 K free"}},
      {"MasterDOS without name",
       kMasterDos,
       "",
       {"MasterDOS format", "Disk has no name", "0 Files", "0 Corrupted files", "780.0 K free"}},
      {"MasterDOS named",
       kMasterDos,
       "GAMES",
       {"MasterDOS format", "Disk name: GAMES     ", "0 Files", "0 Corrupted files", "780.0 K free"}},
      {"MasterDOS asterisk name",
       kMasterDos,
       "*X",
       {"MasterDOS format", "Disk has no name", "0 Files", "0 Corrupted files", "780.0 K free"}},
      {"B-DOS empty name counts as named",
       kBDos,
       "",
       {"B-DOS format", "Disk name:                 ", "0 Files", "0 Corrupted files", "780.0 K free"}},
      {"B-DOS asterisk is a name",
       kBDos,
       "*X",
       {"B-DOS format", "Disk name: *X              ", "0 Files", "0 Corrupted files", "780.0 K free"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::NewImage(doc, c.dosFormat, c.name);
    ScanDirectory(doc);
    EXPECT_EQ(UpdateStatusBar(doc), c.texts);
  }
}

TEST(UpdateStatusBar, CountsFilesCorruptionAndFreeSpace) {
  Document doc;
  test::NewImage(doc, kMasterDos, "BIG");
  EntryAt(doc, 0)[entry::kExtraDirTracks] = 2;  // 118 slots count as 59 sectors of directory
  // With tracks 4 and 5 taken by the directory, track 6 is the first one left for file data.
  test::PokeEntry(doc, 0, 0x13, "ONE", 100, {6, 1});
  test::PokeLink(doc, {6, 1}, {6, 1});
  ScanDirectory(doc);
  auto texts = UpdateStatusBar(doc);
  EXPECT_EQ(texts[2], "1 Files");
  EXPECT_EQ(texts[3], "1 Corrupted files");  // a loop of one sector does not give 100
  EXPECT_EQ(texts[4], "720.5 K free");       // 1,600 - 100 - 59 = 1,441 sectors

  // The sum is now 1,600 - 59 - 100 - 131,070 = -129,629 sectors. FreeSpaceText would print that
  // with its sign, so the zero expected below has to come from the status bar's own limit.
  test::PokeEntry(doc, 1, 0x13, "TWO", 65535, {0, 0});
  test::PokeEntry(doc, 2, 0x13, "THREE", 65535, {0, 0});
  ScanDirectory(doc);
  texts = UpdateStatusBar(doc);
  EXPECT_EQ(texts[2], "3 Files");
  EXPECT_EQ(texts[3], "3 Corrupted files");
  // Claims far beyond the disk leave nothing free, never less than nothing.
  EXPECT_EQ(texts[4], "0.0 K free");
}

TEST(UpdateStatusBar, DiskNameIsRawBytesAndPanelStopsAtZero) {
  Document doc;
  test::NewImage(doc, kBDos, "AB");
  // Puts a zero byte right after "AB", inside the stored name. DiskName must keep all sixteen
  // bytes, zero included, while the panel text ends before it. The expected string is built with
  // an explicit length because a plain literal would end at the zero too.
  EntryAt(doc, 0)[entry::kDiskNameHead + 2] = 0;
  ScanDirectory(doc);
  const auto texts = UpdateStatusBar(doc);
  EXPECT_EQ(texts[1], "Disk name: AB");
  EXPECT_EQ(doc.DiskName, std::string("AB\0       ", 10) + "      ");
  EXPECT_EQ(doc.DiskName.size(), 16u);
}

// A SAM-DOS disk has no extra directory tracks: naming it also clears byte 255, so that a stray
// value there cannot turn data tracks into directory at the next scan.
TEST(ChangeDiskName, NamingSamDosMakesMasterDosWithoutExtraTracks) {
  Document doc;
  test::NewImage(doc, kSamDos);
  EntryAt(doc, 0)[entry::kExtraDirTracks] = 3;
  ScanDirectory(doc);
  const auto before = test::Snapshot(doc);
  EXPECT_EQ(test::Verdict(ChangeDiskName(doc, "DISK1")), test::kDone);
  EXPECT_EQ(doc.DosFormat, kMasterDos);
  EXPECT_EQ(doc.DirEntryCount, 80);
  EXPECT_TRUE(doc.ImageModified);
  EXPECT_EQ(doc.DiskName, "DISK1     ");
  EXPECT_EQ(std::memcmp(EntryAt(doc, 0) + 210, "DISK1     ", 10), 0);
  for (long at : test::ChangedOffsets(before, doc)) EXPECT_TRUE((at >= 210 && at <= 219) || at == 255) << at;
  EXPECT_EQ(EntryAt(doc, 0)[entry::kExtraDirTracks], 0);
  EXPECT_EQ(UpdateStatusBar(doc)[0], "MasterDOS format");
  // Must run before the next scan: it tests the state that ChangeDiskName left in the Document,
  // which a rescan would replace.
  EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(doc, true)), test::kDone);
  ScanDirectory(doc);
  // Had the 3 stayed in byte 255, the disk, now MasterDOS, would scan as 80 + 3 * 20 - 2 = 138
  // slots.
  EXPECT_EQ(doc.DirEntryCount, 80);
}

// A name whose first byte marks a SAM-DOS disk would not survive the next reading of the disk.
TEST(ChangeDiskName, RefusesAFirstCharacterThatMarksSamDos) {
  struct Case {
    int dosFormat;
    std::string typed;
    bool refused;
  };
  // Kept apart from the letters that follow: in "\xFFABC" the hex escape would swallow A, B and C
  // as further digits.
  const std::string ff = "\xFF";
  // Zero and 0xFF are refused on SAM-DOS and MasterDOS, but only as the first byte, and 0xFE
  // passes. B-DOS takes 0xFF even in front. The name starting with zero needs std::string with a
  // length, or it would arrive empty, which is allowed.
  const Case cases[] = {
      {kSamDos, ff + "ABC", true}, {kMasterDos, ff, true},        {kMasterDos, std::string("\0X", 2), true},
      {kBDos, ff + "ABC", false},  {kMasterDos, "A" + ff, false}, {kMasterDos, "", false},
      {kSamDos, "\xFE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dosFormat << " " << c.typed);
    EXPECT_EQ(bool(CheckDiskName(c.dosFormat, c.typed)), !c.refused);
    Document doc;
    test::NewImage(doc, c.dosFormat, c.dosFormat == kSamDos ? "" : "OLD");
    ScanDirectory(doc);
    const auto before = test::Snapshot(doc);
    const std::string verdict = test::Verdict(ChangeDiskName(doc, c.typed));
    EXPECT_EQ(verdict, test::Verdict(CheckDiskName(c.dosFormat, c.typed)));
    if (c.refused) {
      EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
      EXPECT_EQ(doc.DosFormat, c.dosFormat);
      EXPECT_FALSE(doc.ImageModified);
      // Writing a new image must refuse with the same words. A SAM-DOS case asks for MasterDOS
      // here, since that is what naming such a disk turns it into.
      EXPECT_EQ(test::Verdict(WriteNewImage(doc.DiskImage, c.dosFormat == kSamDos ? kMasterDos : c.dosFormat, c.typed)),
                verdict);
    } else {
      EXPECT_TRUE(doc.ImageModified);
      EXPECT_EQ(test::Verdict(DirectoryStateMatchesScan(doc, true)), test::kDone);
    }
  }
  EXPECT_EQ(CheckDiskName(kMasterDos, "\xFF").Message(),
            "A disk name cannot begin with \xFF: it marks a SAM-DOS disk.");
}

// A first "*" marks a MasterDOS disk without a name: the front ends refuse such a name, which the
// disk would not show. (Stored anyway, it keeps the disk's flavour: ChangeDiskName takes it.)
TEST(CheckDiskName, RefusesAFirstAsteriskOutsideBDos) {
  const struct {
    int dosFormat;
    const char* typed;
    bool refused;
  } cases[] = {
      {kMasterDos, "*GAMES", true}, {kSamDos, "*", true},      {kBDos, "*GAMES", false},
      {kMasterDos, "G*", false},    {kMasterDos, " *", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dosFormat << " " << c.typed);
    const Outcome<> checked = CheckDiskName(c.dosFormat, c.typed);
    EXPECT_EQ(checked.Refused(), c.refused);
    if (c.refused) {
      EXPECT_EQ(checked.Message(), "A disk name cannot begin with *: it marks a MasterDOS disk without a name.");
    }
    // The weaker check accepts every name in the table: an asterisk hides the name but leaves the
    // flavour alone.
    EXPECT_TRUE(CheckDiskNameKeepsFlavour(c.dosFormat, c.typed));
  }
}

// A null tail skips the comparison of bytes 250-255, which hold name characters on B-DOS only; on
// MasterDOS the last of them counts the extra directory tracks.
struct NameCase {
  const char* what;
  int dosFormat;
  const char* typed;
  const char* head;  // bytes 210-219
  const char* tail;  // bytes 250-255 (B-DOS only)
  const char* panel;
};

TEST(ChangeDiskName, TableOfNames) {
  // An empty name typed here is stored as ten blanks and shows as a name, unlike a new MasterDOS
  // image made with an empty name, which has none.
  const NameCase cases[] = {
      {"empty name gives blanks", kMasterDos, "", "          ", nullptr, "Disk name:           "},
      {"leading blanks kept", kMasterDos, "  AB", "  AB      ", nullptr, "Disk name:   AB      "},
      {"asterisk on MasterDOS", kMasterDos, "*X", "*X        ", nullptr, "Disk has no name"},
      {"cut at ten", kMasterDos, "ABCDEFGHIJKL", "ABCDEFGHIJ", nullptr, "Disk name: ABCDEFGHIJ"},
      {"B-DOS twelve characters", kBDos, "ABCDEFGHIJKL", "ABCDEFGHIJ", "KL    ", "Disk name: ABCDEFGHIJKL    "},
      {"B-DOS asterisk", kBDos, "*X", "*X        ", "      ", "Disk name: *X              "},
      {"B-DOS cut at sixteen", kBDos, "0123456789ABCDEFXYZ", "0123456789", "ABCDEF", "Disk name: 0123456789ABCDEF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::NewImage(doc, c.dosFormat, "OLD");
    // Gives byte 255 a value that a rename must preserve, as losing it would cut the extra track's
    // files out of the directory.
    if (c.dosFormat == kMasterDos) EntryAt(doc, 0)[entry::kExtraDirTracks] = 1;
    ScanDirectory(doc);
    const auto before = test::Snapshot(doc);
    EXPECT_EQ(test::Verdict(ChangeDiskName(doc, c.typed)), test::kDone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 210), 10), c.head);
    if (c.tail) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(EntryAt(doc, 0) + 250), 6), c.tail);
    }
    for (long at : test::ChangedOffsets(before, doc)) {
      EXPECT_TRUE((at >= 210 && at <= 219) || (c.dosFormat == kBDos && at >= 250 && at <= 255)) << at;
    }
    if (c.dosFormat == kMasterDos) {
      EXPECT_EQ(EntryAt(doc, 0)[entry::kExtraDirTracks], 1);
    }
    EXPECT_EQ(UpdateStatusBar(doc)[1], c.panel);
    EXPECT_EQ(DiskNameMaxLength(doc), c.dosFormat == kBDos ? 16 : 10);
    EXPECT_TRUE(doc.ImageModified);
  }
}

}  // namespace
}  // namespace pk
