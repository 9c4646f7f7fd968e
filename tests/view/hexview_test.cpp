#include "view/hexview.h"

#include <gtest/gtest.h>

namespace pk {
namespace {

TEST(HexView, OffsetsBytesAndText) {
  std::vector<std::uint8_t> bytes = {'H',  'i',  0x00, 0x0D, 0x1F, 0x20, 0x7E, 0x7F, 0x80,
                                     0x9F, 0xA0, 0xA9, 0xFF, '0',  '1',  '2',  'Z'};
  const std::vector<std::string> lines = HexView(bytes);
  ASSERT_EQ(lines.size(), 2u);
  // Control characters of C0, DEL and C1 are dots; Latin-1 letters stay as their byte.
  EXPECT_EQ(lines[0],
            "00000  48 69 00 0D 1F 20 7E 7F  80 9F A0 A9 FF 30 31 32  Hi... ~...\xA0\xA9\xFF"
            "012");
  // Each of the 15 missing bytes leaves three blanks, and the gap after the eighth byte one more:
  // 46.
  EXPECT_EQ(lines[1], "00010  5A" + std::string(3 * 15 + 1, ' ') + "  Z");
  EXPECT_EQ(lines[0].find("Hi"), lines[1].find('Z'));
  EXPECT_TRUE(HexView({}).empty());
}

TEST(HexView, OffsetGrowsPastFiveDigits) {
  // The one byte past 0x100000 gets its own row, whose six-digit offset widens the first row's
  // too.
  const std::vector<std::uint8_t> big(0x100001, 0x41);
  const std::vector<std::string> lines = HexView(big);
  ASSERT_EQ(lines.size(), 0x10001u);
  EXPECT_EQ(lines.front().substr(0, 8), "000000  ");
  EXPECT_EQ(lines.back().substr(0, 8), "100000  ");
  // 0x100000 bytes still fit five digits, as the last row starts at FFFF0.
  EXPECT_EQ(HexView(std::vector<std::uint8_t>(0x100000, 0)).back().substr(0, 7), "FFFF0  ");
}

TEST(HexView, OffsetsCountFromTheOrigin) {
  // A CODE file loaded at 32768 shows the addresses of its bytes.
  const std::vector<std::string> lines = HexView(std::vector<std::uint8_t>(20, 0xC9), 32'768);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 7), "08000  ");
  EXPECT_EQ(lines[1].substr(0, 7), "08010  ");
  // Past five digits where the addresses need it, on every line alike.
  const std::vector<std::string> high = HexView(std::vector<std::uint8_t>(32, 1), 0xFFFF0);
  EXPECT_EQ(high[0].substr(0, 8), "0FFFF0  ");
  EXPECT_EQ(high[1].substr(0, 8), "100000  ");
}

}  // namespace
}  // namespace pk
