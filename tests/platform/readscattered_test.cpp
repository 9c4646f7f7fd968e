#include <gtest/gtest.h>

#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "support/tempdir.h"

namespace pk {
namespace {

TEST(InputFile, ReadScatteredFillsEachPieceInTurn) {
  test::TempDir dir;
  std::vector<std::uint8_t> bytes(3000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
  test::WriteFile(dir.file("f"), bytes);

  // Pieces out of order in one buffer, one of them empty, more of them than one call may take.
  std::vector<std::uint8_t> target(3000, 0);
  std::vector<std::span<std::uint8_t>> pieces = {std::span(target).subspan(1000, 500), std::span(target).subspan(0, 0),
                                                 std::span(target).subspan(0, 1000)};
  for (std::size_t at = 1500; at < 3000; ++at) pieces.push_back(std::span(target).subspan(at, 1));
  InputFile file(dir.file("f"));
  file.readScattered(pieces);
  file.close();
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 500, target.begin() + 1000));
  EXPECT_TRUE(std::equal(bytes.begin() + 500, bytes.begin() + 1500, target.begin()));
  EXPECT_TRUE(std::equal(bytes.begin() + 1500, bytes.end(), target.begin() + 1500));

  // A file that ends before the pieces are full is an error.
  InputFile again(dir.file("f"));
  std::vector<std::uint8_t> big(4000);
  const std::span<std::uint8_t> more[] = {std::span(big).subspan(0, 2000), std::span(big).subspan(2000)};
  EXPECT_THROW(again.readScattered(more), FileError);
}

}  // namespace
}  // namespace pk
