/*
 * Runs the name and file name helpers over small tables of input and expected output, mostly odd
 * bytes: zeros, control codes, bytes above 0x7F and malformed UTF-8.
 */
#include "samfs/text.h"

#include <gtest/gtest.h>

namespace pk {
namespace {

TEST(TrimName, RemovesBlanksAndControlBytesFromBothEnds) {
  EXPECT_EQ(TrimName("  AB  "), "AB");
  // The length of 10 keeps the zero bytes in the string; the blank between AB and C is inside and
  // stays.
  EXPECT_EQ(TrimName(std::string("\0\x1F AB C\x20\0\0", 10)), "AB C");
  EXPECT_EQ(TrimName("          "), "");
  EXPECT_EQ(TrimName(""), "");
  EXPECT_EQ(TrimName("\xA0X\xFF"), "\xA0X\xFF");  // bytes above 0x20 stay, even as signed chars
}

// The 128 ASCII bytes take one byte each in UTF-8 and the other 128 take two, 384 in all.
TEST(Latin1, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Latin1ToUtf8(all);
  EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
  EXPECT_EQ(Utf8ToLatin1(utf8), all);
  EXPECT_EQ(Latin1ToUtf8("Coup\xE9"), "Coup\xC3\xA9");
}

// A bad sequence of the right shape gives one mark for all its bytes. 0xC0 can begin no sequence,
// so it and the 0xAF after it give one mark each.
TEST(Latin1, UnmappableAndBrokenInputBecomesQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xC3\xA9t\xC3\xA9.bin", "\xE9t\xE9.bin"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.bin", "??.bin"},  // two CJK characters
      {"\xF0\x9F\x98\x80x", "?x"},                 // one emoji
      {"\xE2\x82\xAC", "?"},                       // euro sign lies above U+00FF
      {"a\x80z", "a?z"},                           // stray continuation byte
      {"a\xC3", "a?"},                             // cut sequence
      {"\xC0\xAF", "??"},                          // overlong slash
      {"\xE0\x80\xAF", "?"},                       // overlong in three bytes
      {"\xED\xA0\x80", "?"},                       // surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utf8ToLatin1(in), out) << in;
}

// Slashes, backslashes and control bytes, 0x7F to 0x9F among them, become underscores one for one.
// Names that are empty, "." or ".." are replaced as a whole, while "..." names an ordinary file
// and passes.
TEST(SafePcFileName, CannotLeaveTheFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"GAME      ", "GAME      "},
      {"../etc/pwd", ".._etc_pwd"},
      {"a\\b", "a_b"},
      {"..", "_"},
      {".", "_"},
      {"", "_"},
      {std::string("A\0B\x1F\x7F\x85", 6), "A_B___"},
      {"\x9F\xA0\xFF", "_\xA0\xFF"},
      {"...", "..."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SafePcFileName(in), out) << in;
}

}  // namespace
}  // namespace pk
