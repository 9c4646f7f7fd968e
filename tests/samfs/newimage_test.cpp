/*
 * Compares the whole image left by WriteNewImage, byte for byte, with a sparse map of the bytes
 * that should not be zero. Text and Join build those maps, and the table pairs each with a flavour
 * and a name. The buffer is filled with a non-zero pattern first, so a byte the call leaves
 * unwritten shows up as a difference. Flavour numbers outside the known ones must come back as a
 * message.
 */
#include "samfs/newimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "samfs/document.h"
#include "support/outcomes.h"

namespace pk {
namespace {

struct NewImageCase {
  const char* what;
  int dosFormat;
  std::string name;
  std::map<int, std::uint8_t> bytes;  // every non-zero byte of the image
};

// Keys count up from at, one per character: Text(232, "BDOS") gives offsets 232 to 235.
std::map<int, std::uint8_t> Text(int at, const std::string& text) {
  std::map<int, std::uint8_t> out;
  for (std::size_t i = 0; i < text.size(); ++i) out[at + static_cast<int>(i)] = static_cast<std::uint8_t>(text[i]);
  return out;
}

// insert keeps a value that is already there, so if two parts shared an offset the earlier one
// would win.
std::map<int, std::uint8_t> Join(std::initializer_list<std::map<int, std::uint8_t>> parts) {
  std::map<int, std::uint8_t> out;
  for (const auto& p : parts) out.insert(p.begin(), p.end());
  return out;
}

TEST(WriteNewImage, BytesOfEachFlavour) {
  const NewImageCase cases[] = {
      {"SAM-DOS", kSamDos, "", {}},
      {"SAM-DOS ignores a name", kSamDos, "NAME", {}},
      {"MasterDOS without name", kMasterDos, "", {{210, '*'}}},
      {"MasterDOS GAMES", kMasterDos, "GAMES", Text(210, "GAMES     ")},
      {"MasterDOS *X", kMasterDos, "*X", Text(210, "*X        ")},
      {"MasterDOS cut at ten", kMasterDos, "ABCDEFGHIJKL", Text(210, "ABCDEFGHIJ")},
      {"MasterDOS 8-bit name", kMasterDos, "Coup\xE9", Text(210, "Coup\xE9     ")},
      {"B-DOS twelve characters", kBDos, "ABCDEFGHIJKL",
       Join({Text(210, "ABCDEFGHIJ"), Text(232, "BDOS"), Text(250, "KL    ")})},
      {"B-DOS empty", kBDos, "", Join({Text(210, "          "), Text(232, "BDOS"), Text(250, "      ")})},
      {"B-DOS cut at sixteen", kBDos, "0123456789ABCDEFG",
       Join({Text(210, "0123456789"), Text(232, "BDOS"), Text(250, "ABCDEF")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    std::memset(doc.DiskImage.data(), 0x5A, kImageSize);  // whatever was there before
    ASSERT_EQ(test::Verdict(WriteNewImage(doc.DiskImage, c.dosFormat, c.name)), test::kDone);
    std::vector<std::uint8_t> expected(kImageSize, 0);
    for (const auto& [at, value] : c.bytes) expected[static_cast<std::size_t>(at)] = value;
    // The first iterator stops at expected.end() when all bytes agree; otherwise its distance from
    // the start is the offset to report.
    const auto [diff, unused] = std::mismatch(expected.begin(), expected.end(), doc.DiskImage.data());
    EXPECT_EQ(diff, expected.end()) << "first difference at byte " << (diff - expected.begin());
    EXPECT_EQ(doc.DiskImage[236], 0);
  }
}

TEST(WriteNewImage, RefusesAnUnknownFlavour) {
  Document doc;
  EXPECT_EQ(test::Verdict(WriteNewImage(doc.DiskImage, 3, "")), "There is no directory flavour 3.");
  EXPECT_EQ(test::Verdict(WriteNewImage(doc.DiskImage, -1, "")), "There is no directory flavour -1.");
}

}  // namespace
}  // namespace pk
