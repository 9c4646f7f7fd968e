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

// The listing of a program, as ListBasic prints it, one line per text line.
std::string Listing(const Bytes& program) {
  std::string text;
  for (const std::string& line : ListBasic(program).lines) text += line + "\n";
  return text;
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
      // Two spaces before a one-byte keyword are both kept: LIST prints them as they are.
      {"PRINT go  to", Cat({{0xBB}, T("go  "), {0x8E}})},
      {"PRINT go to", Cat({{0xBB, 0xB4}})},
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
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"PRINT 1", "Text line 1 has no line number: \"PRINT 1\""},
      {"65280 PRINT", "Line 65280: line numbers go from 0 to 65279"},
      {"20 PRINT\n10 PRINT", "Line 10: comes after line 20; lines must go up"},
      {"10 PRINT\n10 PRINT", "Line 10: comes after line 10; lines must go up"},
      {"10 PRINT \"x", "Line 10: a string has no closing quote"},
      {"10 PRINT \tx", "Line 10: a control character (U+0009) is in the text; write {9} for the byte 9"},
      {"10 PRINT 1\n20 PRINT \"\xE2\x82\xAC\"",
       "Line 20: the character U+20AC is not one a SAM can store; write {N} for the byte N"},
      {"10 PRINT \"\xE9\": LET \xE9=1",
       "Line 10: the character \"\xE9\" (U+00E9) has no meaning outside quotes; write {233} for the byte 233"},
      {"10 PRINT \"`\"", "Line 10: the SAM shows \"`\" as \"\xA3\"; type \"\xA3\" if that is what you mean"},
      // Numbers the ROM cannot hold, as it refuses them; BIN takes binary digits only.
      {"10 PRINT 1e39", "Line 10: Number too big: 1e39"},
      {"10 PRINT 1e999", "Line 10: Number too big: 1e999"},
      {"10 PRINT 1e99999", "Line 10: Number too big: 1e99999"},
      {"10 PRINT BIN 2", "Line 10: BIN must be followed by binary digits (0 and 1 only)"},
      {"10 PRINT BIN 102", "Line 10: BIN must be followed by binary digits (0 and 1 only)"},
      {"10 PRINT BIN", "Line 10: BIN must be followed by binary digits (0 and 1 only)"},
      {"10 PRINT 1{14}", "Line 10: {14} outside quotes and REM would be read as the mark of a hidden number"},
      // The length is checked as the line is read, not after: a line of 800,000 bytes is
      // refused without being tokenized whole.
      {"10 PRINT \"" + std::string(20'000, 'x') + "\"", "Line 10: the line is too long for the SAM's editor"},
      {"10 " + std::string(800'000, ':'), "Line 10: the line is too long for the SAM's editor"},
      {"10 " + [] { std::string s; for (int i = 0; i < 80'000; ++i) s += "IF a THEN "; return s; }(),
       "Line 10: the line is too long for the SAM's editor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(test::Verdict(TokenizeBasic(c.text)), c.message);
  }
  // Latin-1 text that is not UTF-8 is read as Latin-1: inside quotes, the byte as it stands.
  EXPECT_EQ(LineText("PRINT \"\xE9\""), Cat({{0xBB}, T("\"\xE9\"")}));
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

const Bytes kProcCall = {0x0E, 0xFD, 0xFD, 0xFD, 0x00, 0x00};

// Faults found on real programs, each with the bytes the ROM stores.
TEST(TokenizeBasic, BlockIfAndShortIfAreDecidedPerStatement) {
  struct Case {
    const char* line;
    Bytes stored;
  };
  const Case cases[] = {
      // A block IF (no THEN in its statement) stays long though a later IF on the line has THEN.
      {"if a=1: print 1: else : print 2: end if: if b then print 3",
       Cat({{0xD7}, T("a=1"), Hidden(1), T(":"), {0xBB}, T("1"), Hidden(1), T(":"), {0xD9}, T(":"), {0xBB}, T("2"),
            Hidden(2), T(":"), {0xDB}, T(":"), {0xD8}, T("b"), {0x8D, 0xBB}, T("3"), Hidden(3)})},
      {"IF a: PRINT 1: ELSE IF b: PRINT 2: ELSE IF c: PRINT 3: END IF: IF d THEN PRINT 4",
       Cat({{0xD7}, T("a:"), {0xBB}, T("1"), Hidden(1), T(":"), {0xD9, 0xD7}, T("b:"), {0xBB}, T("2"), Hidden(2),
            T(":"), {0xD9, 0xD7}, T("c:"), {0xBB}, T("3"), Hidden(3), T(":"), {0xDB}, T(":"), {0xD8}, T("d"),
            {0x8D, 0xBB}, T("4"), Hidden(4)})},
      // ELSE IF with THEN: the long ELSE, then the short IF; an ELSE after a short IF is short.
      {"IF a: PRINT 1: ELSE IF b THEN PRINT 2 ELSE PRINT 3",
       Cat({{0xD7}, T("a:"), {0xBB}, T("1"), Hidden(1), T(":"), {0xD9, 0xD8}, T("b"), {0x8D, 0xBB}, T("2"), Hidden(2),
            {0xDA, 0xBB}, T("3"), Hidden(3)})},
      {"IF a THEN IF b THEN PRINT 1", Cat({{0xD8}, T("a"), {0x8D, 0xD8}, T("b"), {0x8D, 0xBB}, T("1"), Hidden(1)})},
      {"IF a=\"then\": PRINT", Cat({{0xD7}, T("a=\"then\":"), {0xBB}})},
      {"LOOP IF a: EXIT IF b", Cat({{0xD3}, T("a:"), {0xD6}, T("b")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LineText(c.line), c.stored);
  }
}

TEST(TokenizeBasic, ProcedureCallsGetTheirBuffer) {
  EXPECT_EQ(LineText("LOADER\"AUTO-ET\""), Cat({T("LOADER"), kProcCall, T("\"AUTO-ET\"")}));
  EXPECT_EQ(LineText("hello\"arg\""), Cat({T("hello"), kProcCall, T("\"arg\"")}));
  EXPECT_EQ(LineText("hello"), Cat({T("hello"), kProcCall}));
  EXPECT_EQ(LineText("PRINT 1: hello: bye 2,\"x\""),
            Cat({{0xBB}, T("1"), Hidden(1), T(": hello"), kProcCall, T(": bye"), kProcCall, T(" 2"),
                 Hidden(2), T(",\"x\"")}));
  EXPECT_EQ(LineText("IF a THEN hello"), Cat({{0xD8}, T("a"), {0x8D}, T("hello"), kProcCall}));
  // Assignments without LET are no calls.
  EXPECT_EQ(LineText("a$=\"x\": b(1)=2"), Cat({T("a$=\"x\": b(1"), Hidden(1), T(")=2"), Hidden(2)}));
}

// What the ROM stored for lines typed on a SAM (SimCoupe): each DEF FN parameter gets a 0x0E form
// holding the five bytes that followed it; DEF PROC parameters get none.
TEST(TokenizeBasic, DefFnParametersGetTheFormsTheRomMakes) {
  struct Case {
    const char* line;
    const char* stored;  // hex
  };
  const Case cases[] = {
      {"DEF FN g(a,b$)=a", "c8 67 28 61 0e 62 24 29 3d 61 2c 62 24 0e 3d 61 0d ff 00 29 3d 61"},
      {"DEF FN h(x,y)=x+y*2",
       "c8 68 28 78 0e 79 29 3d 78 2b 2c 79 0e 3d 78 2b 79 2a 29 3d 78 2b 79 2a 32 0e 00 00 02 00 00"},
      {"DEF FN k$(s$)=s$+\"!\"", "c8 6b 24 28 73 24 0e 3d 73 24 2b 22 29 3d 73 24 2b 22 21 22"},
      {"DEF FN n(q)=q: PRINT 1", "c8 6e 28 71 0e 3d 71 3a bb 31 29 3d 71 3a bb 31 0e 00 00 01 00 00"},
      {"DEF PROC p a,b$", "ca 70 20 61 2c 62 24"},
      {"DEF PROC r: END PROC", "ca 72 3a cb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Bytes expected;
    for (std::size_t i = 0; i + 1 < std::string_view(c.stored).size(); i += 3)
      expected.push_back(static_cast<std::uint8_t>(std::stoul(std::string(c.stored + i, 2), nullptr, 16)));
    EXPECT_EQ(LineText(c.line), expected);
  }
}

// Hidden numbers of literals typed on a SAM (SimCoupe), for the forms we store alike. The ROM's
// own decimal conversion is one bit above the nearest value for some fractions (.25 is
// 7F 00 00 00 01 there); those are not in this table.
TEST(TokenizeBasic, HiddenNumbersAsTheRomStoresThem) {
  struct Case {
    const char* literal;
    Bytes hidden;
  };
  const Case cases[] = {
      {"1.5", {0x81, 0x40, 0x00, 0x00, 0x00}},   {".5", {0x80, 0x00, 0x00, 0x00, 0x00}},
      {".75", {0x80, 0x40, 0x00, 0x00, 0x00}},   {"1.25", {0x81, 0x20, 0x00, 0x00, 0x00}},
      {"3.75", {0x82, 0x70, 0x00, 0x00, 0x00}},  {".1", {0x7D, 0x4C, 0xCC, 0xCC, 0xCD}},
      {"1.1", {0x81, 0x0C, 0xCC, 0xCC, 0xCD}},   {"100.25", {0x87, 0x48, 0x80, 0x00, 0x00}},
      {"9.99", {0x84, 0x1F, 0xD7, 0x0A, 0x3D}},  {"65535.5", {0x90, 0x7F, 0xFF, 0x80, 0x00}},
      {"1E10", {0xA2, 0x15, 0x02, 0xF9, 0x00}},  {"2.5e-3", {0x78, 0x23, 0xD7, 0x0A, 0x3D}},
      {"25E-2", {0x7F, 0x00, 0x00, 0x00, 0x00}}, {"70000", {0x91, 0x08, 0xB8, 0x00, 0x00}},
      {"1E3", {0x00, 0x00, 0xE8, 0x03, 0x00}},   {"1.0", {0x00, 0x00, 0x01, 0x00, 0x00}},
      {"2.5E2", {0x88, 0x7A, 0x00, 0x00, 0x00}},  // 250, but worked out in floating point
      {"&FF", {0x00, 0x00, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    const Bytes text = LineText(std::string("LET a=") + c.literal);
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(Bytes(text.end() - 5, text.end()), c.hidden);
  }
}

TEST(TokenizeBasic, LineZeroIsStored) {
  EXPECT_EQ(test::MustDo(TokenizeBasic("0 REM by me\n1 STOP")),
            Cat({{0x00, 0x00, 0x07, 0x00, 0xB7}, T("by me"), {0x0D}, {0x00, 0x01, 0x02, 0x00, 0xB1, 0x0D, 0xFF}}));
  EXPECT_EQ(test::Verdict(TokenizeBasic("0 STOP\n0 STOP")), "Line 0: comes after line 0; lines must go up");
}

// One stored line, as the program holds it.
Bytes StoredLine(unsigned number, const Bytes& text) {
  Bytes line = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF),
                static_cast<std::uint8_t>((text.size() + 1) & 0xFF), static_cast<std::uint8_t>((text.size() + 1) >> 8)};
  line.insert(line.end(), text.begin(), text.end());
  line.push_back(0x0D);
  return line;
}

// Stored lines that LIST shows in a way that would not read back as they are, from real programs
// and by hand: the listing, and that it tokenizes back to the same bytes.
TEST(TokenizeBasic, AmbiguousBytesAreListedSoThatTheyReadBack) {
  struct Case {
    Bytes text;
    std::string listed;
  };
  const Case cases[] = {
      {Cat({T("  "), {0xB1}}), " 9999   STOP "},  // spaces LIST prints as stored
      {Cat({T(" "), {0xB1}}), " 9999  STOP "},
      {Cat({{0xBB}, T("a "), {0x8E}}), " 9999 PRINT a{32}TO "},  // LIST would show the same for "a" TO
      {Cat({{0xBB}, T("a"), {0x8E}}), " 9999 PRINT a TO "},
      {Cat({{0xBB}, T("a  "), {0x8E}}), " 9999 PRINT a  TO "},
      {Cat({{0xBB}, T(" a")}), " 9999 PRINT  a"},
      {Cat({{0xBB}, T(" "), {0xB1}}), " 9999 PRINT  STOP "},
      {T("\""), " 9999 {34}"},                                      // a quote that never closes
      {Cat({{0xBB}, T("\"a"), {0xBB, 0x0E}}), " 9999 PRINT {34}a{187}{14}"},
      {Cat({{0xBB}, T("\""), {0x10, 0x22}, T("a\"")}), " 9999 PRINT \"{16}{34}a\""},  // a colour's operand is no quote
      {Cat({{0xBB}, T("\"a"), {0x0D}, T("b\"")}), " 9999 PRINT \"a{13}b\""},  // a 0x0D inside the line
      {Cat({{0xBB}, T("\"{34}\"")}), " 9999 PRINT \"{123}34}\""},   // text that looks like an escape
      {Cat({{0xBB}, T("\"{x}\"")}), " 9999 PRINT \"{x}\""},
      {Cat({{0xBB}, T("\"`\"")}), " 9999 PRINT \"\xA3\""},           // the SAM's pound sign
      {Cat({{0xB7}, {0xBB, 0x0E, 0xFF}, T("x")}), " 9999 REM {187}{14}{255}x"},  // a REM holds bytes as they are
      {Cat({T("x="), {0xFF, 0x3B}, T(" +1"), Hidden(1)}), " 9999 x=PI{32}+1"},  // kept after a bare keyword
      {Cat({T("x="), {0xFF, 0x3B}, T("y")}), " 9999 x=PI y"},
      {Cat({T("x="), {0xFF, 0x3B, 0xFF, 0x53}, T("y")}), " 9999 x=PI SIN y"},
      {Cat({T("x=1"), Hidden(1), {0xFF, 0x80}, T("y")}), " 9999 x=1AND y"},
      {Cat({T("x=1"), Hidden(1), T(" "), {0xFF, 0x80}, T(" y")}), " 9999 x=1 AND  y"},
      {{}, " 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    const Bytes program = Cat({StoredLine(9999, c.text), {0xFF}});
    const std::string listing = Listing(program);
    EXPECT_EQ(listing, c.listed + "\n");
    EXPECT_EQ(test::Verdict(TokenizeBasic(listing)), test::kDone);
    if (const auto back = TokenizeBasic(listing)) {
      EXPECT_EQ(*back, program) << listing;
    }
  }
}

TEST(TokenizeBasic, PoundAndCopyrightAsTheSamStoresThem) {
  EXPECT_EQ(LineText("PRINT \"\xC2\xA3" "5 \xC2\xA9\""), Cat({{0xBB}, T("\"\x60" "5 \x7F\"")}));
  EXPECT_EQ(LineText("REM \xC2\xA3"), Cat({{0xB7, 0x60}}));
  // Latin-1 text the same way.
  EXPECT_EQ(LineText("PRINT \"\xA3\""), Cat({{0xBB}, T("\"\x60\"")}));
}

TEST(TokenizeBasic, ByteOrderMarkIsSkipped) {
  EXPECT_EQ(test::MustDo(TokenizeBasic("\xEF\xBB\xBF" "10 PRINT \"\xC2\xA9\"\n")),
            test::MustDo(TokenizeBasic("10 PRINT \"\xC2\xA9\"\n")));
}

TEST(TokenizeBasic, ListingTokenizesBackToTheSameProgram) {
  // Every statement form, as a SAM programmer types it.
  const std::vector<std::string> sources = {
      "10 PRINT \"HI\"\n20 GO TO 10\n",
      "10 FOR i=1 TO 10 STEP 2: PRINT AT i,0;\"x\": NEXT i\n20 IF a>=3 THEN GO SUB 100: ELSE LET b=SIN a*2.5\n"
      "30 DEF PROC fred x\n40 LOCAL y: LET y=x MOD 3\n50 END PROC\n60 fred 3\n70 REM the end\n",
      "10 PALETTE 0,&7F: PEN 3: PAPER 0: CLS\n20 LOAD \"title\" SCREEN$: PAUSE 100\n30 LOAD \"game\" CODE 32768: CALL "
      "32768\n",
      // block IF / ELSE IF / END IF, and a short IF after them on one line
      "0 REM {127} 1993 by me{16}{3}\n"
      "10 IF a=1\n20 PRINT 1\n30 ELSE IF a=2\n40 PRINT 2\n50 ELSE\n60 PRINT 3\n70 END IF\n"
      "80 IF a=1: PRINT 1: ELSE : PRINT 2: END IF: IF b THEN PRINT 3\n"
      "90 IF a THEN PRINT 1 ELSE PRINT 2\n",
      // loops
      "10 DO\n20 LET n=n+1\n30 EXIT IF n>10\n40 LOOP UNTIL n=20\n50 DO WHILE n<30: LET n=n+1: LOOP\n"
      "60 DO: LET n=n-1: LOOP IF n>0\n",
      // procedures with and without arguments and strings, DEF FN and FN
      "10 DEF PROC box x,y,REF c$\n20 PRINT AT y,x;c$\n30 END PROC\n40 box 1,2,\"ab\"\n50 hello\n"
      "60 hello\"arg\": hello \"arg\", 2\n70 LOADER\"AUTO-ET\"\n80 DEF FN sq(x)=x*x\n90 PRINT FN sq(3);FN r$(\"a\")\n",
      // errors, labels, jumps
      "10 ON ERROR GO TO 100\n20 LABEL start: GO SUB @start\n30 ON n GO TO 10,20,30\n100 PRINT \"oops\": STOP\n",
      // every number form
      "10 LET a=0: LET b=65535: LET c=65536: LET d=1.5: LET e=.25: LET f=1E3: LET g=2.5e-3: LET h=1e+38\n"
      "20 LET i=&FF: LET j=&ffff: LET k=BIN 101: LET l=BIN 0: LET m=3.14159265: LET n=1e-39\n"
      "30 LET o=123456789: PRINT a;b;c: PRINT -1,-2.5\n",
      // spacing as LIST keeps it
      "10 PRINT  a;   b\n20     STOP\n30 PRINT a AND b OR c: LET x=a MOD 3 DIV 2\n9999   STOP\n",
      // strings and codes
      "10 PRINT \"a\"\"b\";\"\xA3\";\"\xA9\"\n20 PRINT \"{16}{2}red{16}{7}\"\n30 PRINT {16}{2}\"x\"\n"
      "40 REM {187} is PRINT\n50 PRINT CHR$ 34;INKEY$;SCREEN$ (1,2)\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const Bytes program = test::MustDo(TokenizeBasic(source));
    const std::string listing = Listing(program);
    EXPECT_EQ(test::MustDo(TokenizeBasic(listing)), program) << listing;
    EXPECT_EQ(Listing(test::MustDo(TokenizeBasic(listing))), listing);
  }
}

// Random lines made of the pieces programs hold: whatever the tokenizer makes of them lists as
// text that tokenizes back to the same bytes.
TEST(TokenizeBasic, RandomProgramsRoundTrip) {
  const std::vector<std::string> pieces = {
      "PRINT", "print", "GO TO", "goto", "IF", "THEN", "ELSE", "END IF", "LOOP IF", "EXIT IF", "DO", "LOOP", "REM",
      "DEF PROC", "END PROC", "DEF FN", "FN", "LET", "MOD", "AND", "OR", "NOT", "SIN", "PI", "RND", "INKEY$",
      "BIN 101", "<>", "<=", ">=", "=", "+", "-", "*", "/", "(", ")", ",", ";", ":", ":", ":", "\"", "\"", "a", "b$",
      "x1", "name", "go", "to", "def", "on", "error", "1", "23", "4.5", "&7F", "1E3", ".5", " ", " ", " ", "  ",
      "{16}{3}", "{34}", "{13}", "{127}", "{130}", "{14}", "\xC2\xA3", "\xC2\xA9", "{", "}", "@", "_", "$", "#",
  };
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1'103'515'245u + 12'345u;
    return seed >> 8;
  };
  int tried = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string line = std::to_string(round % 65000) + " ";
    const unsigned length = 1 + next() % 16;
    for (unsigned k = 0; k < length; ++k) line += pieces[next() % pieces.size()];
    const Outcome<Bytes> program = TokenizeBasic(line);
    if (!program) continue;  // an unclosed string, BIN without digits, ...
    ++tried;
    const std::string listing = Listing(*program);
    const Outcome<Bytes> back = TokenizeBasic(listing);
    ASSERT_TRUE(back) << line << "\nlisted as " << listing << "\n" << back.Message();
    ASSERT_EQ(*back, *program) << line << "\nlisted as " << listing;
  }
  EXPECT_GT(tried, 1000);
}

// Bytes written as {N} that are characters the listing could show: shown plainly they would join
// a number, a name or a keyword beside them, or make a "{" before them read as an escape.
TEST(TokenizeBasic, EscapedCharactersRoundTrip) {
  const std::vector<std::string> lines = {
      "1{{{8{{48}{8",  // found by fuzzing: the escaped 0 would become a number
      "10 {{48}",      // "{" before an escaped digit
      "10 {1{125}",    // "{", a number, an escaped "}": plainly "{1}", the byte 1
      "10 {{49}2}",    // "{" before escaped digits that look like an escape
      "10 {",          // "{" at the end
      "10 {{",         // nested
      "10 {{{49}}",
      "10 {48}{49}",  // digits that are no number
      "10 LET a={49}",
      "10 PRINT 1{46}5",  // an escaped point between two numbers
      "10 PRINT 1{69}5",  // an escaped exponent
      "10 PRINT &{70}",   // "&" before an escaped hex digit
      "10 {80}RINT",      // letters spelling a keyword
      "10 PRIN{84} 1",
      "19 PRIN-3e7(;g5533010 P{71}5;N060",  // a name, an escaped letter, a number: plainly one name
      "10 LET a=b{49}2",
      "10 LET a=P{71}777772.25",  // the number after the escaped letter has digits to spare
      "10 PRINT {49}2: PRINT {49}{50}3",
      "10 PRINT .P{71}7.;P{71}&F;&F{70}",
      "10 DEF FN w(ab,cd{71}1, e{71}) = 1",  // DEF FN parameters before an escaped letter
      "10 DEF FN wg{71}Ozr( FN RN,u",        // a DEF FN name that ends at an escape takes no parameters
      "10 LET a=h1{71}0MBIN 10",
      "1 E0P{73}0pBIN0010",  // plainly E0 and PI
      "10 PRINT 00025384{69}072",  // plainly one number, too big
      "30 {71}0: LET a=P{71}1E" + std::string(100, '0') + "1",  // a long number after an escaped letter
      "10 PRINT FN {71}N1R: PRINT FN {97}: DEF FN {97}(x)=1",  // no FN name after an escape
      "10 {120}",            // a name at the start of a statement that is no call
      "10 a{58}b",           // an escaped ":" that starts no statement
      "10 x{61}1",           // a call, not an assignment
      "10 PRINT 1: Ra{40}N",  // a call with an escaped bracket, after a name ending in a hex digit
      "10 PRINT \"{{48}\"",  // inside a string
      "10 PRINT \"{{49}2}\"",
      "10 REM {{48}",  // inside REM
      "10 REM {{49}2}",
      "10 REM {",
      // found by fuzzing: lines that need two escapes at once, or one the piece read wrongly
      // does not point at
      "7;g51 DEFFN  wg{70}Orr( P{71}0@,",  // a DEF FN name before "(", a name before a number
      "10 DEF FN wg{70}( P{71}0",
      "10 R&&070{70}",  // "&" before a hex number: the number starts at the second
      "10 %&&81{70}",
      "10 }&&E1{70}",
      "10 &{70}1.",
      "10 {51}.E622",  // plainly a number too big: the line is refused after all its bytes
  };
  for (const std::string& line : lines) {
    const Bytes program = test::MustDo(TokenizeBasic(line + "\n"));
    const std::string listing = Listing(program);
    const Outcome<Bytes> back = TokenizeBasic(listing);
    ASSERT_TRUE(back) << line << "\nlisted as " << listing << "\n" << back.Message();
    EXPECT_EQ(*back, program) << line << "\nlisted as " << listing;
  }
}

}  // namespace
}  // namespace pk
