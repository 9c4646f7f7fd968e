// The decoded directory entry: one reading of an entry's bytes that every part shares.
#include "samfs/direntry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "samfs/boot.h"
#include "samfs/directory.h"
#include "samfs/files.h"
#include "samfs/listing.h"
#include "samfs/typedfile.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

const LocalTime kWhen{5, 3, 2024, 14, 7};

// Reading an entry and writing it back changes no byte, junk bits and all, on every entry of
// the real disks.
TEST(DirEntry, ReadThenWriteKeepsEveryByteOfTheRealDisks) {
  for (const char* name : {"masterdos-extended-dir.mgt", "samdos-ff-name.mgt", "screens.mgt", "basic-program.mgt",
                           "screens.sad", "screens-edsk.dsk"}) {
    Document doc;
    test::LoadFixtureImage(doc, name);
    for (int slot = 0; slot < doc.DirEntryCount; ++slot) {
      std::array<std::uint8_t, entry::kSize> bytes{};
      std::copy_n(entry::At(doc, slot), entry::kSize, bytes.begin());
      DirEntry::Read(bytes.data()).Write(bytes.data());
      EXPECT_EQ(0, std::memcmp(bytes.data(), entry::At(doc, slot), entry::kSize)) << name << " slot " << slot;
    }
  }
}

// A start offset stored as 0xC000 in place of 0x8000: the offset's place in section C is its low
// 14 bits, the same for the listing, the properties and the boot report.
TEST(DirEntry, StartOffsetCountsOnlyItsPlaceInSectionC) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.load = 32'768;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, std::vector<std::uint8_t>(100, 1), "AUTOCODE", spec, kWhen)), test::kDone);
  std::uint8_t* e = entry::At(doc, 0);
  e[entry::kStartOffset] = 0x00;
  e[entry::kStartOffset + 1] = 0xC0;
  EXPECT_EQ(DirEntry::Read(e).load, 32'768u);
  EXPECT_EQ(MakeListingRow(doc, 0).details, "32768,100");
  const Outcome<FileProperties> props = ReadFileProperties(doc, 0);
  ASSERT_EQ(test::Verdict(props), test::kDone);
  EXPECT_EQ(props->load, 32'768u);
  // Execution addresses read the same way.
  e[entry::kExecPage] = 2;
  e[entry::kExecOffset] = 0x10;
  e[entry::kExecOffset + 1] = 0xC0;
  EXPECT_EQ(MakeListingRow(doc, 0).details, "32768,100,32784");
  EXPECT_EQ(ReadFileProperties(doc, 0)->exec, std::optional<std::uint32_t>(32'784));
}

// Write changes only the bytes of the fields that change.
TEST(DirEntry, WriteTouchesOnlyTheFieldsThatChange) {
  std::array<std::uint8_t, entry::kSize> e{};
  e[entry::kTypeByte] = 0x20 | entry::kCodeType;
  std::memcpy(e.data() + entry::kFileName, "GAME      ", 10);
  e[entry::kStartPage] = 0x61;  // page 1 with the ROM's junk in bits 5-7
  e[entry::kStartOffset] = 0x00;
  e[entry::kStartOffset + 1] = 0x80;
  e[entry::kExecPage] = entry::kNoAddress;
  const std::array<std::uint8_t, entry::kSize> before = e;

  DirEntry d = DirEntry::Read(e.data());
  EXPECT_EQ(d.load, 32'768u);
  EXPECT_FALSE(d.exec);
  d.protect = true;
  d.exec = 40'000;
  d.Write(e.data());
  for (int i = 0; i < entry::kSize; ++i) {
    const bool field = i == entry::kTypeByte || (i >= entry::kExecPage && i < entry::kExecPage + 3);
    if (!field) {
      EXPECT_EQ(e[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(e[entry::kTypeByte], 0x20 | entry::kProtectedBit | entry::kCodeType);
  const DirEntry after = DirEntry::Read(e.data());
  EXPECT_EQ(after.exec, std::optional<std::uint32_t>(40'000));
  EXPECT_TRUE(after.protect);
  EXPECT_EQ(after.load, 32'768u);
}

// The DOS runs the first AUTO file in directory order; the boot report, the warning and the
// typed add agree on which.
TEST(DirEntry, FirstAutoFileIsTheOneEveryPartNames) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.exec = 32'768;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, std::vector<std::uint8_t>(10, 0), "plain", spec, kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, std::vector<std::uint8_t>(10, 0), "autoONE", spec, kWhen)), test::kDone);
  test::PokeName(doc, 0, "AutoZERO");
  EXPECT_EQ(FirstAutoFile(doc), 0);
  EXPECT_EQ(FirstAutoFile(doc, 0), -1);
  EXPECT_NE(AutoRunWarning(doc, 1).find("\"AutoZERO\" in slot 1 comes first"), std::string::npos)
      << AutoRunWarning(doc, 1);
  spec.autoRun = true;
  const Outcome<AddResult> third = AddTypedFile(doc, std::vector<std::uint8_t>(10, 0), "GAME", spec, kWhen);
  EXPECT_EQ(test::Verdict(third),
            "\"AutoZERO\" in slot 1 comes first and would run instead; rename it or erase it first.");
}

TEST(DirEntry, SectorsForCountsTheHeader) {
  EXPECT_EQ(entry::SectorsFor(0), 1u);
  EXPECT_EQ(entry::SectorsFor(501), 1u);
  EXPECT_EQ(entry::SectorsFor(502), 2u);
  EXPECT_EQ(entry::SectorsFor(10'000), 20u);
}

}  // namespace
}  // namespace pk
