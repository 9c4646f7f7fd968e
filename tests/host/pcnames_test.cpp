/*
 * Checks UniquePcNames, which turns the names on a SAM disk into PC file names that are all
 * different. Results are compared by position, so the order of the input must be kept.
 */
#include "host/pcnames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace pk {
namespace {

TEST(UniquePcNames, MakesNamesSafeAndNumbersTheSecondAndLaterOfAName) {
  const std::vector<std::string> sam = {"../x",  "a/b",       "SAME",     "SAME",      "SAME_2", "..",
                                        "  .  ", "game.bin ", "game.bin", "\xE9t\xE9", ".hid",   ".hid"};
  // "  .  " cleans to "_", which ".." already took, so it becomes "__2". The number goes before
  // the extension, but ".hid" counts as having none.
  const std::vector<std::string> expected = {".._x", "a_b",   "SAME",     "SAME_2",     "SAME_2_2",
                                             "_",    "__2",   "game.bin", "game_2.bin", "\xC3\xA9t\xC3\xA9",
                                             ".hid", ".hid_2"};
  EXPECT_EQ(UniquePcNames(sam), expected);
}

TEST(UniquePcNames, NeverGivesOneNameTwiceWhateverNamesTheDiskHolds) {
  // Names that look like the numbered forms of others.
  const std::vector<std::string> sam = {"A", "A_2", "A", "A_3", "A", "A_2", "A.x", "A_2.x", "A.x", "A"};
  const auto names = UniquePcNames(sam);
  // The second "A" finds "A_2" taken and gets "A_3", so the disk's own "A_3" becomes "A_3_2";
  // later ones get "A_4" and "A_5".
  EXPECT_EQ(names,
            (std::vector<std::string>{"A", "A_2", "A_3", "A_3_2", "A_4", "A_2_2", "A.x", "A_2.x", "A_3.x", "A_5"}));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), sam.size());
}

TEST(UniquePcNames, EqualNamesCostNoMoreThanDifferentOnes) {
  // Trying _2, _3 ... afresh for each name took time in the square of their number: 50,000 equal
  // names took minutes.
  const std::vector<std::string> sam(50'000, "SAME");
  const auto start = std::chrono::steady_clock::now();
  const auto names = UniquePcNames(sam);
  const auto took = std::chrono::steady_clock::now() - start;
  // The first name stays bare and the second gets _2, so the last of 50,000 gets _50000.
  EXPECT_EQ(names.back(), "SAME_50000");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), sam.size());
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace pk
