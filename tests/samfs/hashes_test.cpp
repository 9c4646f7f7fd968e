// Content hashes: a disk's and a file's, by what they hold.
#include "samfs/hashes.h"

#include <gtest/gtest.h>

#include "samfs/directory.h"
#include "samfs/files.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

const LocalTime kWhen{5, 3, 2024, 14, 7};

// The digest as xxh128sum prints it: the well-known hash of no bytes, most significant byte first.
TEST(ContentHashes, AreXxh128AsItsToolPrintsThem) {
  EXPECT_EQ(HashBytes({}).Hex(), "99aa06d3014798d86001c324468d497f");
}

// A file's hash follows its content, not its name, slot, date or sectors; a disk's changes with any
// byte of any sector.
TEST(ContentHashes, FileHashIsItsContentsAndDiskHashEveryByte) {
  Document doc;
  test::NewImage(doc, kSamDos);
  ScanDirectory(doc);
  const auto content = test::Pattern(3000, 9);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, test::Pattern(777, 1), "FIRST", kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, content, "ONE", kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, content, "TWO", LocalTime{1, 1, 2000, 0, 0})), test::kDone);
  std::vector<std::uint8_t> scratch;
  const ContentHash one = FileContentHash(doc, 1, scratch);
  EXPECT_EQ(one, HashBytes(content));
  EXPECT_EQ(FileContentHash(doc, 2, scratch), one);
  EXPECT_NE(FileContentHash(doc, 0, scratch), one);

  const ContentHash disk = DiskContentHash(doc.DiskImage);
  for (const long at : {0L, 511L, 409'600L, static_cast<long>(kImageSize) - 1}) {
    SCOPED_TRACE(at);
    doc.DiskImage[static_cast<std::size_t>(at)] ^= 1;
    EXPECT_NE(DiskContentHash(doc.DiskImage), disk);
    doc.DiskImage[static_cast<std::size_t>(at)] ^= 1;
  }
  EXPECT_EQ(DiskContentHash(doc.DiskImage), disk);
}

}  // namespace
}  // namespace pk
