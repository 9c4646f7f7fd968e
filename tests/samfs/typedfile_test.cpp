#include "samfs/typedfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samfs/boot.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "support/fixtureimage.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::EntryAt;
using test::SectorAt;

// One fixed time for all the files added here, so that two images built separately can be compared
// byte for byte.
const LocalTime kWhen{5, 3, 2024, 14, 7};

// The directory is scanned straight after the image is made, because the adds and boot calls below
// work on a document in that state.
void NewScanned(Document& doc, int dosFormat = kSamDos) {
  test::NewImage(doc, dosFormat);
  ScanDirectory(doc);
}

// Both ends are included, unlike an iterator range: Slice(e, 11, 14) gives four bytes. That lets
// the calls use the first and last offset of a field as they stand. Nothing checks the range, so
// the caller must keep it inside the entry or sector.
Bytes Slice(const std::uint8_t* p, int from, int to) {
  return Bytes(p + from, p + to + 1);
}

// A DOS file of the samdos2 size with its signature where the ROM looks.
Bytes FakeDos(std::size_t length = 10'000) {
  // 10,000 bytes and the nine-byte header make 10,009, which at 510 content bytes a sector fills
  // 20 sectors: the whole of tracks 4 and 5. Tests that add a file after the DOS rely on this
  // size.
  Bytes dos = test::Pattern(length, 7);
  // The last signature byte is at 250, so a shorter file goes without a signature instead of being
  // written past its end.
  if (length >= 251) {
    dos[247] = 'B';
    dos[248] = 'O';
    dos[249] = 'O';
    // 0xD4 is 'T' (0x54) with bit 7 set, which the signature test must accept as the last letter.
    dos[250] = 0xD4;
  }
  return dos;
}

// The two-line program of the worked example: 10 PRINT "HI" / 20 GO TO 10.
const Bytes kHiProgram = {0x00, 0x0A, 0x06, 0x00, 0xBB, 0x22, 0x48, 0x49, 0x22, 0x0D, 0x00, 0x14, 0x0A,
                          0x00, 0xB4, 0x31, 0x30, 0x0E, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x0D, 0xFF};

// Puts the same content, name and time on two disks by the two routes and compares one image with
// the other, so a default FileSpec may not alter a single byte.
TEST(AddTypedFile, DefaultSpecIsThePlainAdd) {
  Document plain, typed;
  NewScanned(plain);
  NewScanned(typed);
  const Bytes content = test::Pattern(1'234, 3);
  ASSERT_EQ(test::Verdict(AddSamFile(plain, content, "FILE", kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddTypedFile(typed, content, "FILE", FileSpec{}, kWhen)), test::kDone);
  EXPECT_TRUE(test::ChangedOffsets(test::Snapshot(plain), typed).empty());
}

// The DOS fills map positions 0 to 19, so this file must start at track 6 sector 1. Its 1,000
// bytes and the header make 1,009, which needs two sectors of 510.
TEST(AddTypedFile, CodeWorkedExampleAfterDos) {
  Document doc;
  NewScanned(doc);
  ASSERT_EQ(test::Verdict(MakeBootable(doc, FakeDos(), "samdos2", kWhen)), test::kDone);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.exec = 32'768;
  const Bytes content = test::Pattern(1'000, 9);
  const Outcome<AddResult> added = AddTypedFile(doc, content, "AUTOPROG", spec, kWhen);
  ASSERT_EQ(test::Verdict(added), test::kDone);
  // Rows count from 0 and the slots named in messages from 1, so row 1 is the file after the DOS
  // in slot 1.
  EXPECT_EQ(added->row, 1);
  const std::uint8_t* e = EntryAt(doc, 1);
  EXPECT_EQ(e[0], 0x13);
  EXPECT_EQ(std::string(e + 1, e + 11), "AUTOPROG  ");
  // The sector count has its high byte first (0x00, 0x02), unlike the lengths and addresses; the
  // first sector's track and number follow it.
  EXPECT_EQ(Slice(e, 11, 14), (Bytes{0x00, 0x02, 0x06, 0x01}));
  // Map positions 20 and 21 are bits 4 and 5 of the third map byte: 0x10 + 0x20 = 0x30.
  EXPECT_EQ(e[entry::kSectorMap + 2], 0x30);
  // Type, length within a 16K page (0x03E8 = 1,000), load offset with the top bit set, two bytes
  // of 0xFF, whole pages of length, load page. The load page is one less than the address divided
  // by 16,384: 32,768 / 16,384 = 2, stored as 1.
  const Bytes header = {0x13, 0xE8, 0x03, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x01};
  EXPECT_EQ(Slice(e, 211, 219), header);
  EXPECT_EQ(e[220], 0x00);
  EXPECT_EQ(Slice(e, 221, 231), Bytes(11, 0x20));
  // Load address, length and execution address, three bytes each with the page first. The two
  // addresses are both 32,768 yet differ in their page byte: the load page is stored one lower
  // (1), the execution page as it is (2).
  EXPECT_EQ(Slice(e, 236, 244), (Bytes{0x01, 0x00, 0x80, 0x00, 0xE8, 0x03, 0x02, 0x00, 0x80}));
  const std::uint8_t* s1 = SectorAt(doc, {6, 1});
  const std::uint8_t* s2 = SectorAt(doc, {6, 2});
  EXPECT_EQ(Slice(s1, 0, 8), header);
  // The header takes nine of the first sector's 510 content bytes, which leaves room for 501; the
  // other 499 go in the second sector.
  EXPECT_EQ(Bytes(s1 + 9, s1 + 510), Bytes(content.begin(), content.begin() + 501));
  // The last two bytes of a sector give the track and number of the next one; a pair of zeros ends
  // the chain.
  EXPECT_EQ(Slice(s1, 510, 511), (Bytes{0x06, 0x02}));
  EXPECT_EQ(Bytes(s2, s2 + 499), Bytes(content.begin() + 501, content.end()));
  EXPECT_EQ(Slice(s2, 510, 511), (Bytes{0x00, 0x00}));
  EXPECT_EQ(added->listing.details, "32768,1000,32768");
  EXPECT_EQ(BootReport(doc), "bootable: DOS in slot 1; runs AUTOPROG (CODE at 32768)");
}

// A bare program gets a cleared variables area and a gap written after it: 25 + 92 + 512 = 629
// bytes, which is 0x0275 in the header.
TEST(AddTypedFile, BasicWorkedExample) {
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kBasicFile;
  spec.autorunLine = 10;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, kHiProgram, "HI", spec, kWhen)), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  EXPECT_EQ(e[0], 0x10);
  EXPECT_EQ(Slice(e, 11, 12), (Bytes{0x00, 0x02}));
  // The three offsets in page form: 25 where the numeric variables start, 117 where they end (25 +
  // 92) and 629 where the strings and arrays start (117 + 512).
  EXPECT_EQ(Slice(e, 221, 229), (Bytes{0x00, 0x19, 0x80, 0x00, 0x75, 0x80, 0x00, 0x75, 0x82}));
  // The auto-run line takes the place a CODE file uses for its execution address: a zero byte,
  // then the line number with its low byte first.
  EXPECT_EQ(Slice(e, 236, 244), (Bytes{0x00, 0xD5, 0x9C, 0x00, 0x75, 0x02, 0x00, 0x0A, 0x00}));
  const Bytes header = {0x10, 0x75, 0x02, 0xD5, 0x9C, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(Slice(SectorAt(doc, {4, 1}), 0, 8), header);
  EXPECT_EQ(Slice(e, 211, 219), header);
  const Bytes content = ExtractSamFile(doc, 0);
  ASSERT_EQ(content.size(), 629u);
  EXPECT_EQ(Bytes(content.begin(), content.begin() + 25), kHiProgram);
  const auto area = ClearedVariablesArea();
  EXPECT_EQ(Bytes(content.begin() + 25, content.begin() + 117), Bytes(area.begin(), area.end()));
  // The area begins with a two-byte link for each letter. The 23 letters a to w have no variable
  // yet, so their 46 bytes are 0xFF; the built-in variables belong to x and y.
  EXPECT_EQ(Bytes(content.begin() + 25, content.begin() + 71), Bytes(46, 0xFF));
  EXPECT_EQ(Bytes(content.begin() + 117, content.end()), Bytes(512, 0x00));
  EXPECT_EQ(MakeListingRow(doc, 0).details, "Autostart at line 10");

  // The whole file, as it stands (area and gap included), is taken as it is.
  Document again;
  // Guards against adding the area twice: content that already holds it must come back with the
  // same length and the same offsets.
  NewScanned(again);
  ASSERT_EQ(test::Verdict(AddTypedFile(again, content, "HI", spec, kWhen)), test::kDone);
  EXPECT_EQ(ExtractSamFile(again, 0), content);
  EXPECT_EQ(Slice(EntryAt(again, 0), 221, 229), Slice(e, 221, 229));
}

// The content is 24,576 + 2 * 20 + 1 = 24,617 bytes, the least a mode 4 screen may have. With the
// header it needs 49 sectors (0x31), since 48 hold only 24,480 bytes.
TEST(AddTypedFile, ScreenWorkedExample) {
  Document doc;
  NewScanned(doc);
  Bytes content = test::Pattern(24'576, 2);
  const Bytes palette = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x78, 0x00, 0x11,
                         0x22, 0x33, 0x44, 0x55, 0x66, 0x7F, 0x00, 0x11, 0x22, 0x7F};
  for (int i = 0; i < 2; ++i) content.insert(content.end(), palette.begin(), palette.end());
  content.push_back(0xFF);
  FileSpec spec;
  spec.type = kScreenFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, content, "PIC", spec, kWhen)), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  EXPECT_EQ(e[0], 0x14);
  EXPECT_EQ(Slice(e, 11, 12), (Bytes{0x00, 0x31}));
  // The mode is stored one lower than its number, so mode 4 is 3. The spec sets no mode; 4 is what
  // it starts with.
  EXPECT_EQ(e[221], 0x03);
  // 24,617 is one whole page and 8,233 bytes, hence 0x01, 0x29, 0x20. A screen has no execution
  // address, which three bytes of 0xFF say.
  EXPECT_EQ(Slice(e, 236, 244), (Bytes{0x7E, 0x00, 0x80, 0x01, 0x29, 0x20, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Slice(SectorAt(doc, {4, 1}), 0, 8), (Bytes{0x14, 0x29, 0x20, 0x00, 0x80, 0xFF, 0xFF, 0x01, 0x7E}));
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
}

TEST(AddTypedFile, FlagsAndArrays) {
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kNumericArrayFile;
  spec.hidden = true;
  spec.protect = true;
  // An eleven-byte start (the kind and name length, then a ten-byte name field), a length of 0x35
  // = 53 in page form, one dimension of 10. The 53 bytes are those three for the dimension and ten
  // values of five bytes each.
  Bytes array = {0x23, 'a', 'b', 'c', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x00, 0x35, 0x00, 0x01, 0x0A, 0x00};
  array.resize(array.size() + 50, 0);
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, array, "DATA", spec, kWhen)), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  // The type 0x11 with 0x80 for hidden and 0x40 for protected.
  EXPECT_EQ(e[0], 0xD1);
  EXPECT_EQ(Slice(e, 221, 231), Bytes(array.begin(), array.begin() + 11));
}

// Each case has one thing wrong with it and gets its own empty disk, so a refusal cannot depend on
// the cases before it.
TEST(AddTypedFile, RefusesWhatCannotLoadAndChangesNothing) {
  struct Case {
    const char* what;
    FileSpec spec;
    Bytes content;
    std::string message;
  };
  FileSpec lowCode;
  lowCode.type = kCodeFile;
  lowCode.load = 100;
  FileSpec highCode;
  highCode.type = kCodeFile;
  // 1,000 bytes from 540,000 would end at 540,999, past the last address, 540,671.
  highCode.load = 540'000;
  FileSpec farExec;
  farExec.type = kCodeFile;
  // The execution limit, 524,288, is lower than the end of memory because its page is stored
  // without the one taken off that a load address has: 32 pages of 16,384.
  farExec.exec = 600'000;
  FileSpec basic;
  basic.type = kBasicFile;
  FileSpec farLine = basic;
  // 65,280 is 0xFF00. A line number has its high byte first, and 0xFF in that place marks the
  // program's end, so 65,279 is the highest usable line.
  farLine.autorunLine = 65'280;
  FileSpec screen;
  screen.type = kScreenFile;
  FileSpec mode7 = screen;
  mode7.screenMode = 7;
  FileSpec strings;
  strings.type = kStringArrayFile;
  FileSpec autoCode;
  autoCode.type = kCodeFile;
  // No execution address is set, so asking for the file to run by itself must be refused;
  // autoBasic does the same without an auto-run line.
  autoCode.autoRun = true;
  FileSpec autoBasic = basic;
  autoBasic.autoRun = true;
  Bytes withVars = kHiProgram;
  withVars.push_back(1);
  // Two of the shortest possible lines, each of length 1 for its 0x0D, numbered 20 and then 10.
  Bytes backwards = {0x00, 0x14, 0x01, 0x00, 0x0D, 0x00, 0x0A, 0x01, 0x00, 0x0D, 0xFF};
  const Case cases[] = {
      {"ROM", lowCode, Bytes(10),
       "A CODE file cannot load at 100: addresses below 16384 are ROM; load at 16384 or above."},
      {"past RAM", highCode, Bytes(1'000),
       "A CODE file of 1000 bytes cannot load at 540000: it would run past the end of memory at 540671."},
      {"exec", farExec, Bytes(10), "The execution address 600000 cannot be stored: it must be below 524288."},
      {"no program", basic, Bytes{0x00, 0x0A}, "This is no SAM BASIC program: its last line is cut short."},
      {"no end", basic, Bytes{}, "This is no SAM BASIC program: it has no end marker (0xFF)."},
      {"order", basic, backwards,
       "This is no SAM BASIC program: line 10 comes after line 20 (lines must go up)."},
      {"vars", basic, withVars,
       "The BASIC program (25 bytes up to its end marker 0xFF) is followed by 1 bytes that do not read as its "
       "variables, so where they start cannot be told from the content alone; add the .samfile that get "
       "--with-header writes (it keeps the offsets of the file's header), give the three offsets, or give the "
       "program alone and the variables area LOAD expects is written after it."},
      {"line", farLine, kHiProgram, "The auto-run line 65280 cannot be stored: BASIC lines go up to 65279."},
      {"short screen", screen, Bytes(24'616),
       "A mode 4 SCREEN$ holds at least 24617 bytes (the screen, 40 palette bytes and 0xFF); this has 24616."},
      {"mode", mode7, Bytes(30'000), "There is no screen mode 7: modes are 1 to 4."},
      {"array", strings, Bytes(20, 0x23),
       "The content does not start as a string array does: its first byte must mark the kind of array."},
      {"auto code", autoCode, Bytes(10),
       "A CODE file that runs by itself after booting needs an execution address; without one it only loads."},
      {"auto basic", autoBasic, kHiProgram,
       "A BASIC program that runs by itself after booting needs an auto-run line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    NewScanned(doc);
    const auto before = test::Snapshot(doc);
    EXPECT_EQ(test::Verdict(AddTypedFile(doc, c.content, "X", c.spec, kWhen)), c.message);
    // The message alone would not show a half-done add, so the image is compared as well and the
    // document must not count as modified.
    EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
    EXPECT_FALSE(doc.ImageModified);
  }
}

// A numeric variable as the ROM keeps it: flags and name length, the link to the next variable
// of its letter (filled in by NumericVariables), the rest of its name, its value and, for a FOR
// variable, limit, step and loop place.
struct NumericVariable {
  char letter;
  // Holds the whole variable from its flags byte on. Bytes 1 and 2 are room for the link, so there
  // must be at least three bytes; whatever stands there is overwritten.
  Bytes bytes;
};
// The numeric variables area: the 26 letter links, then the variables in memory order, each
// letter's chain linked from one to the next (a link at p leads to p + link + 1).
Bytes NumericVariables(const std::vector<NumericVariable>& vars) {
  // Every link starts as 0xFFFF, which means that no variable follows.
  Bytes area(52, 0xFF);
  // For each letter, the place of the link to fill in next: first the letter's own entry in the
  // table, later the link inside its last variable. The letter must be a lower-case a to z, as it
  // is used as an index.
  std::vector<std::size_t> lastLink(26);
  for (int l = 0; l < 26; ++l) lastLink[static_cast<std::size_t>(l)] = 2 * static_cast<std::size_t>(l);
  for (const NumericVariable& v : vars) {
    const std::size_t at = area.size();
    const std::size_t link = lastLink[static_cast<std::size_t>(v.letter - 'a')];
    // The first y variable starts at 52 and the link for y is at 48, so it holds 52 - 48 - 1 = 3.
    // The second starts at 62 and is reached from the link at 53, which holds 8.
    area[link] = static_cast<std::uint8_t>((at - link - 1) & 0xFF);
    area[link + 1] = static_cast<std::uint8_t>((at - link - 1) >> 8);
    area.insert(area.end(), v.bytes.begin(), v.bytes.end());
    // The new variable ends its chain for now; a later one of the same letter overwrites this
    // link.
    area[at + 1] = area[at + 2] = 0xFF;
    lastLink[static_cast<std::size_t>(v.letter - 'a')] = at + 1;
  }
  return area;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A program saved after a run: numeric variables (the built-in ones, a procedure's parameter, a
// FOR variable, a plain one), the gap, a string, a numeric array and a string array.
Bytes ProgramWithVariables(std::size_t gap) {
  const Bytes numeric = NumericVariables({
      {'y', {0x02, 0, 0, 'o', 's', 0, 0, 0, 0, 0}},
      {'y', {0x02, 0, 0, 'r', 'g', 0, 0, 0xC0, 0, 0}},
      {'x', {0x02, 0, 0, 'o', 's', 0, 0, 0, 0, 0}},
      {'x', {0x02, 0, 0, 'r', 'g', 0, 0, 0, 1, 0}},
      {'x', {0x20, 0, 0, 0, 0, 5, 0, 0}},
      {'i', {0x40, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0xC3, 0x9D, 0x06}},
      {'q', {0x00, 0, 0, 0, 0, 7, 0, 0}},
  });
  // Each entry is a kind byte, a ten-byte name field, a length in page form and the data. For d
  // that length is 18: one byte for the number of dimensions, two for the size 3 and 15 for the
  // values. The low digit of the kind gives a name of one letter, so the 'h' after it is not part
  // of the name.
  const Bytes strings = {
      0x01, 's', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0x00, 's', 't', 'r',  // s$="str"
      0x21, 'd', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x12, 0x00, 1, 3, 0,       // DIM d(3)
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x41, 'e', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0B, 0x00, 2, 2, 0, 3, 0,  // DIM e$(2,3)
      ' ', ' ', ' ', ' ', ' ', ' ',
  };
  return Join({kHiProgram, numeric, Bytes(gap, 0), strings});
}

// The three offsets as the directory holds them (page form).
Bytes PageForms(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  Bytes out;
  for (std::uint32_t v : {a, b, c})
    out.insert(out.end(), {static_cast<std::uint8_t>(v / 16'384), static_cast<std::uint8_t>(v % 16'384 & 0xFF),
                           static_cast<std::uint8_t>((v % 16'384 >> 8) | 0x80)});
  return out;
}

TEST(AddTypedFile, ProgramSavedWithItsVariablesGoesInAsItStands) {
  const Bytes content = ProgramWithVariables(474);
  const Outcome<BasicContent> examined = ExamineBasicContent(content);
  ASSERT_EQ(test::Verdict(examined), test::kDone);
  // The content holds its own variables, so nothing may be added after it.
  EXPECT_FALSE(examined->appendArea);
  EXPECT_EQ(examined->layout.nvars, 25u);
  EXPECT_EQ(examined->layout.numend, 25u + 52 + 40 + 8 + 22 + 8);
  EXPECT_EQ(examined->layout.savars, examined->layout.numend + 474);

  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kBasicFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, content, "RAN", spec, kWhen)), test::kDone);
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
  EXPECT_EQ(Slice(EntryAt(doc, 0), 221, 229), PageForms(25, 155, 629));

  // With no strings or arrays the content ends where they would start.
  const Bytes noStrings(content.begin(), content.begin() + 155 + 474);
  // The strings then start exactly at the end of the content, which is a valid place for an offset
  // and not an error.
  EXPECT_EQ(test::MustDo(ExamineBasicContent(noStrings)).layout.savars, noStrings.size());
}

// The real program of the fixture disk, saved with a numeric variable and a string: taken from
// the disk and added again as BASIC, it is the same file.
TEST(AddTypedFile, RealProgramWithVariablesComesBackTheSame) {
  Document real;
  const auto rows = test::LoadFixtureImage(real, "basic-program.mgt");
  ASSERT_FALSE(rows.empty());
  const Bytes content = ExtractSamFile(real, rows[0].slot);
  const std::uint8_t* original = EntryAt(real, rows[0].slot);
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kBasicFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, content, "basic", spec, kWhen)), test::kDone);
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
  EXPECT_EQ(Slice(EntryAt(doc, 0), 221, 229), Slice(original, 221, 229));
  // These three bytes are the file's length, so the copy must match the original in size as well
  // as in its offsets.
  EXPECT_EQ(Slice(EntryAt(doc, 0), 239, 241), Slice(original, 239, 241));
}

// Real programs with 1,024 bytes between the end marker and the variables: the content cannot
// tell the offsets, which come from the header kept elsewhere.
TEST(AddTypedFile, OffsetsTheContentCannotTellAreTakenAsGiven) {
  const Bytes tail = ProgramWithVariables(474);
  // The filler stands between the end marker and the variables, so the variables no longer follow
  // the program directly. It moves all three offsets up by 1,024 and makes the content 1,727 bytes
  // long.
  const Bytes content = Join({kHiProgram, Bytes(1'024, 0x55), Bytes(tail.begin() + 25, tail.end())});
  FileSpec spec;
  spec.type = kBasicFile;
  Document doc;
  NewScanned(doc);
  // The refused add must leave the disk as it was, which is why the next one still lands in row 0.
  EXPECT_NE(test::Verdict(AddTypedFile(doc, content, "ET", spec, kWhen)).find("add the .samfile"), std::string::npos);
  spec.basicLayout = BasicLayout{25 + 1'024, 155 + 1'024, 629 + 1'024};
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, content, "ET", spec, kWhen)), test::kDone);
  EXPECT_EQ(ExtractSamFile(doc, 0), content);
  EXPECT_EQ(Slice(EntryAt(doc, 0), 221, 229), PageForms(1'049, 1'179, 1'653));
  // 20 lies inside the 25-byte program, so the first offset is too low although the three do go
  // up.
  spec.basicLayout = BasicLayout{20, 155, 629};
  EXPECT_EQ(test::Verdict(AddTypedFile(doc, content, "ET2", spec, kWhen)),
            "The offsets 20, 155 and 629 do not fit a program of 25 bytes in a content of 1727 bytes: they must go "
            "up, from the program's end to at most the content's end.");
}

// A name has ten characters, so putting AUTO in front of GAMEBINARY drops its last four. The DOS
// runs the first such file in the directory, so a second one that asks to run by itself must be
// refused.
TEST(AddTypedFile, AutoRunNamesTheFileAndMustComeFirst) {
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.exec = 40'000;
  spec.autoRun = true;
  const Outcome<AddResult> added = AddTypedFile(doc, Bytes(100, 1), "GAMEBINARY", spec, kWhen);
  ASSERT_EQ(test::Verdict(added), test::kDone);
  EXPECT_EQ(added->listing.name, "AUTOGAMEBI");
  // Any case counts, as the DOS compares names.
  const Outcome<AddResult> second = AddTypedFile(doc, Bytes(100, 1), "autoX", spec, kWhen);
  EXPECT_EQ(test::Verdict(second),
            "\"AUTOGAMEBI\" in slot 1 comes first and would run instead; rename it or erase it first.");
  EXPECT_TRUE(IsAutoName("autoX"));
  EXPECT_TRUE(IsAutoName("AuTo"));
  EXPECT_FALSE(IsAutoName("AUT"));
  EXPECT_FALSE(IsAutoName("XAUTO"));
}

// --- Properties ------------------------------------------------------------------------------

// Offsets of the image that may differ, as a set to compare with the changed ones.
std::vector<long> Offsets(long base, std::initializer_list<int> ranges) {
  std::vector<long> out;
  const int* r = ranges.begin();
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2)
    for (int k = r[i]; k <= r[i + 1]; ++k) out.push_back(base + k);
  return out;
}

// Checks one direction only: a changed byte must be an allowed one, but an allowed byte need not
// have changed.
bool Within(const std::vector<long>& changed, const std::vector<long>& allowed) {
  for (long c : changed)
    if (std::find(allowed.begin(), allowed.end(), c) == allowed.end()) return false;
  return true;
}

// The load address and length lie in the entry's own fields, in the entry's copy of the header and
// in the header in the file's first sector. An edit must reach all of them, and the second file is
// there to show that nothing else is touched.
TEST(FileProperties, CodeAddressesKeepEntryAndHeaderInStep) {
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kCodeFile;
  spec.exec = 32'768;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, Bytes(700, 5), "PROG", spec, kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(300, 6), "OTHER", kWhen)), test::kDone);
  FileProperties p = test::MustDo(ReadFileProperties(doc, 0));
  EXPECT_EQ(p.name, "PROG");
  EXPECT_EQ(p.load, 32'768u);
  EXPECT_EQ(p.exec, 32'768u);
  const auto before = test::Snapshot(doc);
  // 81,920 / 16,384 is 5, and the load page is stored one lower, hence page 4.
  p.load = 81'920;  // page 4
  p.exec = std::nullopt;
  p.protect = true;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  EXPECT_TRUE(doc.ImageModified);
  const std::uint8_t* e = EntryAt(doc, 0);
  // The CODE type 0x13 with the protect bit 0x40.
  EXPECT_EQ(e[0], 0x53);
  EXPECT_EQ(Slice(e, 236, 244), (Bytes{0x04, 0x00, 0x80, 0x00, 0xBC, 0x02, 0xFF, 0xFF, 0xFF}));
  const Bytes header = {0x13, 0xBC, 0x02, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x04};
  EXPECT_EQ(Slice(SectorAt(doc, {4, 1}), 0, 8), header);
  EXPECT_EQ(Slice(e, 211, 219), header);
  EXPECT_EQ(test::MustDo(ReadFileProperties(doc, 0)), p);
  EXPECT_EQ(MakeListingRow(doc, 0).details, "81920,700");
  const long sector = SectorOffset({4, 1});
  std::vector<long> allowed = Offsets(entry::EntryOffset(0), {0, 0, 211, 219, 236, 244});
  for (long k : Offsets(sector, {0, 8})) allowed.push_back(k);
  EXPECT_TRUE(Within(test::ChangedOffsets(before, doc), allowed));
}

// A file from the plain add holds a second copy of its addresses and length at 221 to 229, where
// the CODE example above has spaces. Changing the execution address must therefore change both
// places. The header in the sector stays as it was.
TEST(FileProperties, PlainFileKeepsItsOwnCopyInStep) {
  Document doc;
  NewScanned(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(100, 5), "PLAIN", kWhen)), test::kDone);
  const auto before = test::Snapshot(doc);
  FileProperties p = test::MustDo(ReadFileProperties(doc, 0));
  EXPECT_FALSE(p.exec);
  p.exec = 32'768;
  p.name = "AUTOPLAIN";
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  EXPECT_EQ(Slice(e, 242, 244), (Bytes{0x02, 0x00, 0x80}));
  EXPECT_EQ(Slice(e, 221, 229), Slice(e, 236, 244));
  // Only the name, the execution address and the entry's copy of it changed; no sector.
  EXPECT_TRUE(Within(test::ChangedOffsets(before, doc), Offsets(entry::EntryOffset(0), {1, 10, 227, 229, 242, 244})));
}

TEST(FileProperties, TypeChangesWhereTheContentAllows) {
  Document doc;
  NewScanned(doc);
  // All zeros but of the right size, 24,617 bytes, which is enough for the change to a screen.
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(24'617, 0), "RAWPIC", kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(50, 1), "SMALL", kWhen)), test::kDone);
  FileProperties p = test::MustDo(ReadFileProperties(doc, 0));
  p.type = kScreenFile;
  p.screenMode = 3;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  EXPECT_EQ(EntryAt(doc, 0)[0], 0x14);
  EXPECT_EQ(EntryAt(doc, 0)[221], 2);
  EXPECT_EQ(SectorAt(doc, {4, 1})[0], 0x14);
  EXPECT_EQ(MakeListingRow(doc, 0).details, "Mode 3 screen");

  FileProperties small = test::MustDo(ReadFileProperties(doc, 1));
  // One snapshot serves all the refusals that follow, so the check at the end covers each of them.
  const auto before = test::Snapshot(doc);
  small.type = kScreenFile;
  EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 1, small)),
            "A mode 4 SCREEN$ holds at least 24617 bytes (the screen, 40 palette bytes and 0xFF); this has 50.");
  small.type = kBasicFile;
  EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 1, small)),
            "This is no SAM BASIC program: line 257 does not end where its length says.");
  small.type = kCodeFile;
  small.load = 10;
  EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 1, small)),
            "A CODE file cannot load at 10: addresses below 16384 are ROM; load at 16384 or above.");
  // The properties still hold the bad load address, so this also shows that a missing row is
  // reported before the values are looked at.
  EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 5, small)), "There is no file in row 5 of the listing.");
  // Read afresh to drop the refused type and load address; otherwise the name would not be the
  // only thing wrong.
  small = test::MustDo(ReadFileProperties(doc, 1));
  small.name = "rawpic";
  EXPECT_EQ(test::Verdict(WriteFileProperties(doc, 1, small)),
            "There is a file named \"RAWPIC\" already (file 1); the SAM does not tell names apart by letter case and "
            "would load only one of them.");
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
}

TEST(FileProperties, BasicAutorunOnAndOff) {
  Document doc;
  NewScanned(doc);
  FileSpec spec;
  spec.type = kBasicFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, kHiProgram, "HI", spec, kWhen)), test::kDone);
  FileProperties p = test::MustDo(ReadFileProperties(doc, 0));
  EXPECT_FALSE(p.autorunLine);
  const auto before = test::Snapshot(doc);
  p.autorunLine = 20;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  EXPECT_EQ(Slice(EntryAt(doc, 0), 242, 244), (Bytes{0x00, 0x14, 0x00}));
  EXPECT_TRUE(Within(test::ChangedOffsets(before, doc), Offsets(entry::EntryOffset(0), {242, 244})));
  p.autorunLine = std::nullopt;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  // Turning the line off must bring back the very bytes the add wrote for a program without one,
  // not just some other value that reads as none.
  EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
}

// --- Booting ---------------------------------------------------------------------------------

TEST(MakeBootable, PlacesTheDosFirstAndInOneRun) {
  Document doc;
  NewScanned(doc);
  EXPECT_EQ(BootReport(doc), "not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)");
  const Outcome<AddResult> added = MakeBootable(doc, FakeDos(), "samdos2", kWhen);
  ASSERT_EQ(test::Verdict(added), test::kDone);
  const std::uint8_t* e = EntryAt(doc, 0);
  EXPECT_EQ(Slice(e, 11, 14), (Bytes{0x00, 0x14, 0x04, 0x01}));
  EXPECT_EQ(Slice(e, 236, 244), (Bytes{0x01, 0x00, 0x80, 0x00, 0x10, 0x27, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Slice(SectorAt(doc, {4, 1}), 0, 8), (Bytes{0x13, 0x10, 0x27, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x01}));
  // The header moves the content up by nine, so bytes 247 to 250 of the DOS land at 256 to 259 of
  // the sector.
  EXPECT_EQ(Slice(SectorAt(doc, {4, 1}), 256, 259), (Bytes{'B', 'O', 'O', 0xD4}));
  // Follows the 19 links between the 20 sectors: each must name the next sector in map order.
  for (int s = 1; s < 20; ++s) {
    const SectorAddress here = entry::MapSectorAddress(s - 1), next = entry::MapSectorAddress(s);
    EXPECT_EQ(Slice(SectorAt(doc, here), 510, 511), (Bytes{next.track, next.sector}));
  }
  EXPECT_EQ(BootReport(doc), "bootable: DOS in slot 1; runs nothing by itself: no file's name starts with AUTO");

  FileSpec basic;
  basic.type = kBasicFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, kHiProgram, "AUTOHI", basic, kWhen)), test::kDone);
  EXPECT_EQ(BootReport(doc), "bootable: DOS in slot 1; loads AUTOHI (BASIC) but runs nothing: it has no auto-run line");
  FileProperties p = test::MustDo(ReadFileProperties(doc, 1));
  p.autorunLine = 10;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 1, p)), test::kDone);
  EXPECT_EQ(BootReport(doc), "bootable: DOS in slot 1; runs AUTOHI (BASIC from line 10)");
  EXPECT_EQ(test::Verdict(MakeBootable(doc, FakeDos(), "again", kWhen)),
            "The disk boots already: \"samdos2\" in slot 1 is its DOS.");
}

// With fileFirst the file holds both slot 1 and track 4 sector 1, and the message about the slot
// is the one expected. The sector message therefore needs a disk where slot 1 is free but the
// sectors are not.
TEST(MakeBootable, RefusalsSayWhatToDo) {
  struct Case {
    const char* what;
    Bytes dos;
    bool fileFirst;     // a file in slot 1 beforehand
    bool fileInTheWay;  // a file in the run's sectors, slot 1 free
    std::string message;
  };
  const Case cases[] = {
      {"no signature", test::Pattern(10'000, 1), false, false,
       "This is not a DOS the SAM can boot: it has no \"BOOT\" at bytes 247-250, so the ROM would stop with \"No "
       "DOS\". Choose the DOS file itself (such as samdos2 or MasterDOS)."},
      {"too short", Bytes(200, 0), false, false,
       "This is not a DOS the SAM can boot: it has no \"BOOT\" at bytes 247-250, so the ROM would stop with \"No "
       "DOS\". Choose the DOS file itself (such as samdos2 or MasterDOS)."},
      {"slot taken", FakeDos(), true, false,
       "The DOS must be the first file in the directory, and slot 1 holds \"GAME\". Make the disk bootable first on "
       "a new disk, or move the files to another disk first."},
      {"sectors taken", FakeDos(), false, true,
       "The DOS loads from track 4 sector 1 on, 20 sectors one after the other, but \"GAME\" uses track 4 sector 1. "
       "Use a new disk, or move that file to another disk first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    NewScanned(doc);
    if (c.fileFirst || c.fileInTheWay) {
      ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(10, 0), "GAME", kWhen)), test::kDone);
    }
    if (c.fileInTheWay) {
      // Move the file's entry to slot 2, leaving slot 1 erased.
      std::copy_n(EntryAt(doc, 0), entry::kSize, EntryAt(doc, 1));
      // A first byte of 0 marks the entry as erased. The copy in slot 2 still claims the sectors,
      // and the new scan is needed because the entries were changed directly in the image.
      EntryAt(doc, 0)[0] = 0;
      ScanDirectory(doc);
    }
    doc.ImageModified = false;
    const auto before = test::Snapshot(doc);
    EXPECT_EQ(test::Verdict(MakeBootable(doc, c.dos, "dos", kWhen)), c.message);
    EXPECT_TRUE(test::ChangedOffsets(before, doc).empty());
  }
}

TEST(AutoRunWarning, SaysWhyTheDosWouldNotRunIt) {
  Document doc;
  NewScanned(doc);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(10, 0), "AUTOCODE", kWhen)), test::kDone);
  FileSpec basic;
  basic.type = kBasicFile;
  ASSERT_EQ(test::Verdict(AddTypedFile(doc, kHiProgram, "autohi", basic, kWhen)), test::kDone);
  ASSERT_EQ(test::Verdict(AddSamFile(doc, Bytes(10, 0), "PLAIN", kWhen)), test::kDone);
  EXPECT_EQ(AutoRunWarning(doc, 0), "\"AUTOCODE\" has no execution address: after booting the DOS only loads it.");
  // This program has no auto-run line either, but the file ahead of it is the reason given first.
  // The missing line is reported once that file no longer has an AUTO name.
  EXPECT_EQ(AutoRunWarning(doc, 1), "\"AUTOCODE\" in slot 1 comes first: the DOS runs it instead of \"autohi\".");
  EXPECT_EQ(AutoRunWarning(doc, 2), "");
  FileProperties p = test::MustDo(ReadFileProperties(doc, 0));
  p.name = "CODE";
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 0, p)), test::kDone);
  EXPECT_EQ(AutoRunWarning(doc, 1), "\"autohi\" has no auto-run line: after booting the DOS only loads it.");
  p = test::MustDo(ReadFileProperties(doc, 1));
  p.autorunLine = 10;
  ASSERT_EQ(test::Verdict(WriteFileProperties(doc, 1, p)), test::kDone);
  EXPECT_EQ(AutoRunWarning(doc, 1), "");
}

// 'b' differs from 'B' in bit 5, and 0xD4 and 't' differ from 'T' in bits 7 and 5, so all of these
// match. 'X' differs from 'O' in other bits and must fail.
TEST(MakeBootable, SignatureIgnoresBitsFiveAndSeven) {
  Bytes dos = FakeDos(600);
  EXPECT_TRUE(HasBootSignature(dos));
  dos[247] = 'b';
  dos[250] = 't';
  EXPECT_TRUE(HasBootSignature(dos));
  dos[248] = 'X';
  EXPECT_FALSE(HasBootSignature(dos));
}

}  // namespace
}  // namespace pk
