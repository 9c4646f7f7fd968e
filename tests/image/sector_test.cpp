#include <gtest/gtest.h>

#include "image/diskimage.h"

namespace pk {
namespace {

struct AddressCase {
  std::uint8_t track, sector;
  long offset;
  bool inside;
};

TEST(SectorOffset, AddressesOfTheDisk) {
  const AddressCase cases[] = {
      {0x00, 1, 0, true},          // first sector
      {0x4F, 10, 409'088, true},   // last sector of side 0
      {0x80, 1, 409'600, true},    // first sector of side 1
      {0xCF, 10, 818'688, true},   // last sector of the image
      {0xD0, 1, 819'200, false},   // one track past the end
      {0xCF, 11, 819'200, false},  // sector 11 of the last track
      {0x50, 1, 409'600, true},    // side-0 track 80 lands in side 1
      {0x00, 11, 5'120, true},     // sector 11 reaches the next track
      {0x00, 0, -512, false},      // sector 0 never names a sector
      {0x80, 0, 409'088, false},   // even where the offset would fit
      {0xFF, 255, 409'600 + 127 * 5'120 + 254 * 512, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "track 0x" << std::hex << int(c.track) << std::dec << " sector "
                                    << int(c.sector));
    EXPECT_EQ(SectorOffset(c.track, c.sector), c.offset);
    EXPECT_EQ(IsInsideImage(c.track, c.sector), c.inside);
    EXPECT_EQ(IsInsideImage(SectorAddress{c.track, c.sector}), c.inside);
  }
}

TEST(SectorOffset, MatchesSideMajorLayoutForEveryWellFormedAddress) {
  for (int side = 0; side < kSides; ++side)
    for (int track = 0; track < kTracksPerSide; ++track)
      for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        auto t = static_cast<std::uint8_t>(side * 0x80 + track);
        auto s = static_cast<std::uint8_t>(sector);
        ASSERT_EQ(SectorOffset(t, s), side * 409'600L + track * 5'120L + (sector - 1) * 512L);
        ASSERT_TRUE(IsInsideImage(t, s));
      }
}

TEST(ByteFields, EndianHelpersRoundTrip) {
  std::uint8_t b[2] = {};
  WriteLE16(b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(ReadLE16(b), 0x1234u);
  WriteBE16(b, 0xFFFE);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(ReadBE16(b), 0xFFFEu);
}

}  // namespace
}  // namespace pk
