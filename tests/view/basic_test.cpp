// SAM BASIC programs as listings: the real program of the fixture disk, and hand-made programs
// with every kind of byte a line can hold.
#include "view/basic.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "samfs/direntry.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "view/view.h"

namespace pk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A stored line: number (high byte first), length of text and 0x0D (low byte first), text, 0x0D.
void Line(Bytes& program, unsigned number, std::initializer_list<Bytes> parts) {
  Bytes text;
  for (const Bytes& part : parts) text.insert(text.end(), part.begin(), part.end());
  text.push_back(0x0D);
  program.insert(program.end(),
                 {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF),
                  static_cast<std::uint8_t>(text.size() & 0xFF), static_cast<std::uint8_t>(text.size() >> 8)});
  program.insert(program.end(), text.begin(), text.end());
}
Bytes T(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
// The hidden form the ROM stores after a number typed in a line (small integer form).
Bytes Hidden(unsigned value) {
  return {0x0E, 0, 0, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8), 0};
}

// A program with keywords of both ranges, hidden numbers (one holding a 0x0D), a keyword byte
// and colour codes inside quotes, unknown codes, and variables after its end marker.
Bytes HandMadeProgram() {
  Bytes p;
  Line(p, 10, {{0xBB}, T("12"), Hidden(12), T(";\"HI"), {0xBB}, T("\"")});
  Line(p, 20, {{0x9C}, T("a="), {0xFF, 0x53}, T("x+"), {0xFF, 0x3B, 0xFF, 0x7A}, T("2"), Hidden(2)});
  Line(p, 30, {{0xD8}, T("a"), {0xFF, 0x83}, T("1"), Hidden(1), {0x8D, 0xB4}, T("10"), Hidden(10)});
  Line(p, 40, {{0xBB}, T("\""), {0x14, 0x01}, T("X"), {0x14, 0x00}, T("\"")});
  Line(p, 50, {{0xB7}, T("hi"), {0x7F}});
  Line(p, 60, {{0xBB}, T("13"), Hidden(13), T(";"), {0xFF, 0x4B}});
  Line(p, 70, {T("x="), {0xFF, 0x34}, T("()"), {0xF7, 0x80}});
  Line(p, 80, {T("y="), {0xFF, 0x42}, T("f(1"), Hidden(1), T(")"), {0xFF, 0x80}, T("z")});
  Line(p, 90, {{0x9F}, T(": "), {0xBB}});
  Line(p, 65279, {T("x")});
  p.push_back(0xFF);
  // Variables: bytes that would list as "100 PRINT" if the lister read on.
  p.insert(p.end(), {0x00, 0x64, 0x02, 0x00, 0xBB, 0x0D, 0x41, 0x42});
  return p;
}

const std::vector<std::string> kHandMadeListing = {
    "   10 PRINT 12;\"HI{187}\"",
    "   20 LET a=SIN x+PI MOD 2",
    "   30 IF a>=1 THEN GO TO 10",
    "   40 PRINT \"{20}{1}X{20}{0}\"",
    "   50 REM hi\xA9",
    "   60 PRINT 13;INKEY$",
    "   70 x={255}{52}(){247}{128}",
    // LIST shows ") AND" and ": PRINT", but those read back with a blank before AND and without
    // the stored one before PRINT; the listing keeps what reads back as the same bytes.
    "   80 y=FN {102}(1)AND z",
    "   90 CLS :{32}PRINT ",
    // A name alone without the call's hidden buffer: "x" would read back as a call. So for the
    // FN above: "FN f" would read back with its buffer.
    "65279 {120}",
};

TEST(ListBasic, FixtureProgramListsAsTheSamListsIt) {
  Document doc;
  const auto rows = test::LoadFixtureImage(doc, "basic-program.mgt");
  ASSERT_EQ(rows.size(), 1u);
  const FileView view = ViewSamFile(doc, rows[0].slot);
  ASSERT_EQ(view.kind, ViewKind::Listing);
  EXPECT_TRUE(view.listing.Valid()) << view.listing.problem;
  // The file goes on with 660 bytes of variables, which are not listed.
  EXPECT_EQ(view.content.size(), 682u);
  EXPECT_EQ(view.listing.lines, std::vector<std::string>{"   10 PRINT \"Hello world!\""});
}

TEST(ListBasic, KeywordsNumbersQuotesAndCodes) {
  const BasicListing listing = ListBasic(HandMadeProgram());
  EXPECT_TRUE(listing.Valid()) << listing.problem;
  EXPECT_EQ(listing.lines, kHandMadeListing);
}

TEST(ListBasic, ProgramInAnImageStopsAtItsEndMarker) {
  // The directory states a longer program and file than the lines reach, as real disks do.
  Document doc;
  test::ZeroImage(doc);
  Bytes data(entry::kFileHeaderSize, 0);
  const Bytes program = HandMadeProgram();
  data.insert(data.end(), program.begin(), program.end());
  data.resize(data.size() + 1024, 0x55);
  test::PokeEntry(doc, 0, kTypeSamBasic, "prog");
  test::PokeChain(doc, 0, test::DataSectors(0, 3), data);
  std::uint8_t* e = test::EntryAt(doc, 0);
  WriteLE16(e + entry::kLengthInPage, static_cast<unsigned>(data.size() - entry::kFileHeaderSize));
  e[221] = 0;
  WriteLE16(e + 222, 0x8000 | static_cast<unsigned>(program.size() + 1024));  // stated program length
  e[220] = ' ';

  const FileView view = ViewSamFile(doc, 0);
  ASSERT_EQ(view.kind, ViewKind::Listing);
  EXPECT_TRUE(view.listing.Valid()) << view.listing.problem;
  EXPECT_EQ(view.listing.lines, kHandMadeListing);
  // Asked for bytes, the same file is bytes.
  EXPECT_EQ(ViewSamFile(doc, 0, true).kind, ViewKind::Bytes);
}

TEST(ListBasic, ByteRunCompressedProgram) {
  const Bytes program = HandMadeProgram();
  // One block, escape 0xE5 (not in the program); the run of four 0x55 packs to three bytes.
  Bytes packed = {5, 0xE5, 0, 0, 0, 0};
  packed.insert(packed.end(), program.begin(), program.end());
  packed.insert(packed.end(), {0xE5, 0x55, 4});
  WriteLE16(&packed[2], static_cast<unsigned>(program.size() + 3));
  WriteLE16(&packed[4], static_cast<unsigned>(program.size() + 4));
  packed.push_back(0);
  const BasicListing listing = ListBasic(packed, Compression::ByteRuns);
  EXPECT_TRUE(listing.Valid()) << listing.problem;
  EXPECT_EQ(listing.lines, kHandMadeListing);
}

TEST(ListBasic, DamageIsReportedAfterTheLinesBeforeIt) {
  Bytes good;
  Line(good, 10, {{0xBB}});
  auto with = [&](Bytes tail) {
    Bytes p = good;
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
  };
  struct Case {
    const char* what;
    Bytes content;
    Compression compression;
    std::size_t lines;
    const char* says;
  } cases[] = {
      {"empty", {}, Compression::None, 0, "no end marker"},
      {"no end marker", good, Compression::None, 1, "no end marker"},
      {"line past the end", with({0, 20, 9, 0, 0xBB, 0x0D}), Compression::None, 1, "line 20 runs past the end"},
      {"length 0", with({0, 20, 0, 0, 0xFF}), Compression::None, 1, "line 20 does not end"},
      {"no 0x0D at its end", with({0, 20, 2, 0, 0xBB, 0xBB, 0xFF}), Compression::None, 1, "line 20 does not end"},
      {"cut header", with({0, 20, 2}), Compression::None, 1, "cut short"},
      {"damaged packing", {7, 1, 2}, Compression::ByteRuns, 0, "save mode 2"},
      {"nibble packing", good, Compression::ScreenNibbles, 0, "not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BasicListing listing = ListBasic(c.content, c.compression);
    EXPECT_FALSE(listing.Valid());
    EXPECT_EQ(listing.problem.rfind("Not a valid SAM BASIC program: ", 0), 0u) << listing.problem;
    EXPECT_NE(listing.problem.find(c.says), std::string::npos) << listing.problem;
    EXPECT_EQ(listing.lines.size(), c.lines);
  }
  // A program of no lines at all is a program.
  const BasicListing empty = ListBasic(Bytes{0xFF, 1, 2});
  EXPECT_TRUE(empty.Valid());
  EXPECT_TRUE(empty.lines.empty());
}

TEST(BasicKeywords, TableEdges) {
  struct Case {
    std::uint8_t code;
    const char* keyword;
  } oneByte[] = {{0x84, nullptr},       {0x85, "USING"}, {0x8F, "STEP"}, {0xA1, "PEN"},  {0xB4, "GO TO"},
                 {0xC9, "DEF KEYCODE"}, {0xD0, nullptr}, {0xD7, "IF"},   {0xDA, "ELSE"}, {0xF6, "ZOOM"},
                 {0xF7, nullptr},       {0xFE, nullptr}, {0xFF, nullptr}},
    functions[] = {{0x3A, nullptr}, {0x3B, "PI"},  {0x4C, "SCREEN$"}, {0x4E, nullptr}, {0x53, "SIN"},
                   {0x76, "NOT"},   {0x7A, "MOD"}, {0x80, "AND"},     {0x83, ">="},    {0x84, nullptr}};
  for (const Case& c : oneByte) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(BasicKeyword(c.code), c.keyword);
  }
  for (const Case& c : functions) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(BasicFunction(c.code), c.keyword);
  }
}

}  // namespace
}  // namespace pk
