// Reading a PC file with a cap, on every system; pipes and endless files are in fileio_test.cpp.
#include <gtest/gtest.h>

#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "support/tempdir.h"

namespace pk {
namespace {

TEST(ReadFileUpTo, ReadsAFileToItsEndButNoFurtherThanOneByteBeyondTheLimit) {
  test::TempDir dir;
  const std::vector<std::uint8_t> content(70'000, 0x33);
  test::WriteFile(dir.file("plain"), content);
  EXPECT_EQ(ReadFileUpTo(dir.file("plain"), 100'000), content);
  EXPECT_EQ(ReadFileUpTo(dir.file("plain"), 70'000), content);
  EXPECT_EQ(ReadFileUpTo(dir.file("plain"), 1'000).size(), 1'001u);
  test::WriteFile(dir.file("empty"), {});
  EXPECT_TRUE(ReadFileUpTo(dir.file("empty"), 10).empty());

  try {
    ReadFileUpTo(dir.path().string(), 10);
    FAIL() << "a folder was read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.description(), "Is a directory.");
  }
  EXPECT_THROW(ReadFileUpTo(dir.file("missing"), 10), FileError);
}

}  // namespace
}  // namespace pk
