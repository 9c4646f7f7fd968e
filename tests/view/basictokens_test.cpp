// SAM BASIC from text: the tokenizer's rules on small lines, the worked example, refusals, and the
// round trip listing -> tokens on every BASIC program of the fixture disks.
#include "view/basictokens.h"

#include <gtest/gtest.h>

#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/fixtureimage.h"
#include "support/outcomes.h"
#include "view/basic.h"

namespace pk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The characters as they stand, with no length and no 0x0D, so that expected lines can mix text
// with token bytes.
Bytes T(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Fits whole numbers from 0 to 65535, low byte first: 10 gives 0E 00 00 0A 00 00. Fractions and
// larger numbers use another form, and the tests spell those bytes out.
Bytes Hidden(unsigned value) {
  return {0x0E, 0, 0, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8), 0};
}
// The text of line 10 as the tokenizer stores it (between the length and the 0x0D).
Bytes LineText(std::string_view line) {
  // The result is a program of one line, so the stored text lies between four bytes of header and
  // two at the end, the 0x0D and the end marker 0xFF. A refusal comes back as text, which makes a
  // failed comparison show the reason.
  const Outcome<Bytes> program = TokenizeBasic("10 " + std::string(line));
  if (!program) return T("refused: " + program.Message());
  return Bytes(program->begin() + 4, program->end() - 2);
}

TEST(TokenizeBasic, WorkedExample) {
  const Bytes expected = {0x00, 0x0A, 0x06, 0x00, 0xBB, 0x22, 0x48, 0x49, 0x22, 0x0D, 0x00, 0x14, 0x0A,
                          0x00, 0xB4, 0x31, 0x30, 0x0E, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x0D, 0xFF};
  EXPECT_EQ(test::MustDo(TokenizeBasic("10 PRINT \"HI\"\n20 GO TO 10\n")), expected);
  // Blank lines, CR LF ends, the listing's right-aligned numbers and lower case make no difference.
  EXPECT_EQ(test::MustDo(TokenizeBasic("\r\n   10 print \"HI\"\r\n\r\n   20 goto 10")), expected);
}

TEST(TokenizeBasic, RulesOfTheRom) {
  struct Case {
    const char* line;
    Bytes stored;
  };
  // Hidden numbers follow the digits, which stay as typed. 70000 is stored as 0.534 times 2 to the
  // 17th: exponent 0x80 + 17 = 0x91, then the fraction 88 B8 with its top bit cleared for a
  // positive sign, giving 08 B8. IF has two codes, 0xD8 when a THEN follows and 0xD7 when none
  // does. A letter or underscore straight after a word stops it being a keyword, but a digit does
  // not.
  const Case cases[] = {
      {"LET a=1.5", Cat({{0x9C}, T("a=1.5"), {0x0E, 0x81, 0x40, 0x00, 0x00, 0x00}})},
      {"LET a=&FF", Cat({{0x9C}, T("a=&FF"), Hidden(255)})},
      {"LET a=BIN 101", Cat({{0x9C}, T("a="), {0xFF, 0x43}, T("101"), Hidden(5)})},
      {"LET a=1E3", Cat({{0x9C}, T("a=1E3"), Hidden(1000)})},
      {"LET a=70000", Cat({{0x9C}, T("a=70000"), {0x0E, 0x91, 0x08, 0xB8, 0x00, 0x00}})},
      {"PRINT printer", Cat({{0xBB}, T("printer")})},
      {"PRINT print_x", Cat({{0xBB}, T("print_x")})},
      {"print1", Cat({{0xBB}, T("1"), Hidden(1)})},
      {"LET x1print=2", Cat({{0x9C}, T("x1"), {0xBB}, T("=2"), Hidden(2)})},
      {"GOTO 10", Cat({{0xB4}, T("10"), Hidden(10)})},
      {"PRINT go  to", Cat({{0xBB}, T("go "), {0x8E}})},
      {"INK 2", Cat({{0xA1}, T("2"), Hidden(2)})},
      {"PRINT a AND b", Cat({{0xBB}, T("a "), {0xFF, 0x80}, T("b")})},
      {"PRINT a: PRINT b", Cat({{0xBB}, T("a:"), {0xBB}, T("b")})},
      {"PRINT  a", Cat({{0xBB}, T(" a")})},
      {"IF a THEN PRINT b ELSE PRINT c", Cat({{0xD8}, T("a"), {0x8D, 0xBB}, T("b"), {0xDA, 0xBB}, T("c")})},
      {"IF a", Cat({{0xD7}, T("a")})},
      {"PRINT \"print\";{16}{2}\"x\"", Cat({{0xBB}, T("\"print\";"), {0x10, 0x02}, T("\"x\"")})},
      {"REM print 1", Cat({{0xB7}, T("print 1")})},
      {"PRINT a<>b", Cat({{0xBB}, T("a"), {0xFF, 0x81}, T("b")})},
      {"PRINT \xC2\xA9", Cat({{0xBB, 0x7F}})},
      {"PRINT FN f(1)",
       Cat({{0xBB, 0xFF, 0x42}, T("f"), {0x0E, 0xFE, 0xFE, 0xFE, 0x00, 0x00}, T("(1"), Hidden(1), T(")")})},
      {"myproc 1", Cat({T("myproc"), {0x0E, 0xFD, 0xFD, 0xFD, 0x00, 0x00}, T(" 1"), Hidden(1)})},
      {"a=1", Cat({T("a=1"), Hidden(1)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LineText(c.line), c.stored);
  }
}

TEST(TokenizeBasic, RefusesWhatTheRomWouldNotTake) {
  struct Case {
    const char* text;
    std::string message;
  };
  // A repeated number is refused like a falling one. Messages name the BASIC line where its number
  // is known, and otherwise count lines of text.
  const Case cases[] = {
      {"PRINT 1", "Text line 1 has no line number: \"PRINT 1\""},
      {"0 PRINT", "Line 0: line numbers go from 1 to 65279"},
      {"65280 PRINT", "Line 65280: line numbers go from 1 to 65279"},
      {"20 PRINT\n10 PRINT", "Line 10: comes after line 20; lines must go up"},
      {"10 PRINT\n10 PRINT", "Line 10: comes after line 10; lines must go up"},
      {"10 PRINT \"x", "Line 10: a string has no closing quote"},
      {"10 PRINT \tx", "Line 10: a control character (9) is in the text; write {N} for the byte N"},
      {"10 PRINT \xE2\x82\xAC", "The text holds characters a SAM cannot store (beyond Latin-1)."},
      {"10 PRINT \"\xE9\": LET \xE9=1",
       "Line 10: the character 233 has no meaning outside quotes; write {N} for the byte N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(test::Verdict(TokenizeBasic(c.text)), c.message);
  }
  // Latin-1 text that is not UTF-8 is read as Latin-1: inside quotes, the byte as it stands.
  EXPECT_EQ(LineText("PRINT \"\xE9\""), Cat({{0xBB}, T("\"\xE9\"")}));
}

// The listing of a program, as ListBasic prints it, one line per text line.
std::string Listing(const Bytes& program) {
  std::string text;
  for (const std::string& line : ListBasic(program).lines) text += line + "\n";
  return text;
}

// Compares tokens with tokens and not text with text, because the listing may space and number
// lines differently from the source.
TEST(TokenizeBasic, ListingTokenizesBackToTheSameProgram) {
  const std::vector<std::string> sources = {
      "10 PRINT \"HI\"\n20 GO TO 10\n",
      "10 FOR i=1 TO 10 STEP 2: PRINT AT i,0;\"x\": NEXT i\n20 IF a>=3 THEN GO SUB 100: ELSE LET b=SIN a*2.5\n"
      "30 DEF PROC fred x\n40 LOCAL y: LET y=x MOD 3\n50 END PROC\n60 fred 3\n70 REM the end\n",
      "10 PALETTE 0,&7F: PEN 3: PAPER 0: CLS\n20 LOAD \"title\" SCREEN$: PAUSE 100\n30 LOAD \"game\" CODE 32768: CALL "
      "32768\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const Bytes program = test::MustDo(TokenizeBasic(source));
    EXPECT_EQ(test::MustDo(TokenizeBasic(Listing(program))), program);
  }
}

TEST(TokenizeBasic, EveryFixtureProgramRoundTrips) {
  // Counts the programs tried; without the check at the end, the test would pass even if no BASIC
  // file were found.
  int programs = 0;
  for (const char* name : {"basic-program.mgt", "screens.mgt", "masterdos-extended-dir.mgt", "samdos-ff-name.mgt"}) {
    Document doc;
    const auto rows = test::LoadFixtureImage(doc, name);
    for (const ListingRow& row : rows) {
      if (entry::TypeCode(entry::At(doc, row.slot)) != kTypeSamBasic) continue;
      SCOPED_TRACE(std::string(name) + " " + row.name);
      const Bytes content = ExtractSamFile(doc, row.slot);
      // Hops from line to line by 4 bytes of header plus the stated length: 06 00 moves on by 10.
      // Searching for the first 0xFF would not do, since function tokens contain it. At the start
      // of a line it can only be the marker, as the highest line number, 65279, is 0xFEFF.
      std::size_t at = 0;  // the program ends at its 0xFF
      while (at < content.size() && content[at] != 0xFF) at += 4 + (content[at + 2] | content[at + 3] << 8);
      // Keeps the marker and drops what follows it, such as variables, which a listing does not
      // show and the tokenizer could not give back.
      const Bytes program(content.begin(), content.begin() + static_cast<long>(at) + 1);
      EXPECT_EQ(test::MustDo(TokenizeBasic(Listing(program))), program);
      ++programs;
    }
  }
  EXPECT_GE(programs, 1);
}

}  // namespace
}  // namespace pk
