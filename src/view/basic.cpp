#include "view/basic.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "image/diskimage.h"
#include "view/basictokens.h"

namespace pk {

namespace {

constexpr std::uint8_t kEndOfProgram = 0xFF;  // where a line number would start
constexpr std::uint8_t kEndOfLine = 0x0D;
constexpr std::uint8_t kHiddenNumber = 0x0E;  // followed by the 5-byte value the ROM keeps
constexpr int kHiddenNumberSize = 5;
constexpr std::uint8_t kFunctionPrefix = 0xFF;  // 0xFF nn: a function or operator
constexpr std::uint8_t kFirstKeyword = 0x85;
constexpr std::uint8_t kRem = 0xB7;
constexpr std::uint8_t kDefFn = 0xC8;
constexpr std::uint8_t kBinCode = 0x43;
constexpr std::uint8_t kFirstFunction = 0x3B;
constexpr std::uint8_t kLastFunction = 0x83;
constexpr std::uint8_t kCopyright = 0x7F;  // the SAM's (c) sign, shown as Latin-1's
constexpr char kLatin1Copyright = '\xA9';
constexpr std::uint8_t kSamPound = 0x60;  // the SAM's pound sign where ASCII has "`"
constexpr char kLatin1Pound = '\xA3';

// clang-format off
// One-byte keywords from 0x85; nullptr where the ROM names none.
constexpr std::array<const char*, 0xFF - kFirstKeyword> kKeywords = {
    /* 85 */ "USING", "WRITE", "AT", "TAB", "OFF", "WHILE", "UNTIL", "LINE", "THEN", "TO", "STEP",
    /* 90 */ "DIR", "FORMAT", "ERASE", "MOVE", "SAVE", "LOAD", "MERGE", "VERIFY",
    /* 98 */ "OPEN", "CLOSE", "CIRCLE", "PLOT", "LET", "BLITZ", "BORDER", "CLS",
    /* A0 */ "PALETTE", "PEN", "PAPER", "FLASH", "BRIGHT", "INVERSE", "OVER", "FATPIX",
    /* A8 */ "CSIZE", "BLOCKS", "MODE", "GRAB", "PUT", "BEEP", "SOUND", "NEW",
    /* B0 */ "RUN", "STOP", "CONTINUE", "CLEAR", "GO TO", "GO SUB", "RETURN", "REM",
    /* B8 */ "READ", "DATA", "RESTORE", "PRINT", "LPRINT", "LIST", "LLIST", "DUMP",
    /* C0 */ "FOR", "NEXT", "PAUSE", "DRAW", "DEFAULT", "DIM", "INPUT", "RANDOMIZE",
    /* C8 */ "DEF FN", "DEF KEYCODE", "DEF PROC", "END PROC", "RENUM", "DELETE", "REF", "COPY",
    /* D0 */ nullptr, "KEYIN", "LOCAL", "LOOP IF", "DO", "LOOP", "EXIT IF", "IF",
    /* D8 */ "IF", "ELSE", "ELSE", "END IF", "KEY", "ON ERROR", "ON", "GET",
    /* E0 */ "OUT", "POKE", "DPOKE", "RENAME", "CALL", "ROLL", "SCROLL", "SCREEN",
    /* E8 */ "DISPLAY", "BOOT", "LABEL", "FILL", "WINDOW", "AUTO", "POP", "RECORD",
    /* F0 */ "DEVICE", "PROTECT", "HIDE", "ZAP", "POW", "BOOM", "ZOOM", nullptr,
    /* F8 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Functions and operators after 0xFF, from 0x3B.
constexpr std::array<const char*, kLastFunction - kFirstFunction + 1> kFunctions = {
    /* 3B */ "PI", "RND", "POINT", "FREE", "LENGTH",
    /* 40 */ "ITEM", "ATTR", "FN", "BIN", "XMOUSE", "YMOUSE", "XPEN", "YPEN",
    /* 48 */ "RAMTOP", nullptr, "INSTR", "INKEY$", "SCREEN$", "MEM$", nullptr, "PATH$",
    /* 50 */ "STRING$", nullptr, nullptr, "SIN", "COS", "TAN", "ASN", "ACS",
    /* 58 */ "ATN", "LN", "EXP", "ABS", "SGN", "SQR", "INT", "USR",
    /* 60 */ "IN", "PEEK", "DPEEK", "DVAR", "SVAR", "BUTTON", "EOF", "PTR",
    /* 68 */ nullptr, "UDG", nullptr, "LEN", "CODE", "VAL$", "VAL", "TRUNC$",
    /* 70 */ "CHR$", "STR$", "BIN$", "HEX$", "USR$", nullptr, "NOT", nullptr,
    /* 78 */ nullptr, nullptr, "MOD", "DIV", "BOR", nullptr, "BAND", "OR",
    /* 80 */ "AND", "<>", "<=", ">=",
};
// clang-format on

// The blanks LIST puts around a keyword; none of them are stored.
enum class Spacing { None, After, Both };

Spacing FunctionSpacing(std::uint8_t code) {
  if (code >= 0x7A && code <= 0x80) return Spacing::Both;  // MOD .. AND
  if ((code >= 0x53 && code <= 0x79) || code == 0x42 || code == 0x43) return Spacing::After;
  return Spacing::None;
}

bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Builds one listed line, keeping what the spacing rules look back at. The text is what LIST
// shows, except where tokenizing it again would not give the stored bytes: there a byte is
// written as "{N}" (or a blank left out or put in) so that the listing reads back exactly.
class LineText {
 public:
  static constexpr std::size_t kNotStored = static_cast<std::size_t>(-1);

  explicit LineText(unsigned number) {
    std::string n = std::to_string(number);
    m_text = std::string(n.size() < 5 ? 5 - n.size() : 0, ' ') + n + ' ';
    m_bodyStart = m_text.size();
  }
  std::size_t BodyStart() const { return m_bodyStart; }
  // The stored byte a character of the text shows as itself, or kNotStored (keywords, escapes,
  // blanks LIST puts in).
  std::size_t StoredAt(std::size_t offset) const { return offset < m_stored.size() ? m_stored[offset] : kNotStored; }
  std::string_view Text() const { return m_text; }
  bool ShowsPlainly(std::size_t stored) const { return stored < m_shown.size() && m_shown[stored]; }
  // A hidden form (0x0E and five bytes) left out at `at`.
  void Hidden(std::size_t at) { m_hidden.push_back(at); }
  const std::vector<std::size_t>& HiddenForms() const { return m_hidden; }
  // A DEF FN whose name would start at stored byte `at`.
  void DefFn(std::size_t at) { m_defFns.push_back(at); }
  const std::vector<std::size_t>& DefFns() const { return m_defFns; }
  // The hidden form that holds stored byte `at`, or kNotStored.
  std::size_t HiddenAround(std::size_t at) const {
    for (const std::size_t h : m_hidden)
      if (h <= at && at <= h + kHiddenSize) return h;
    return kNotStored;
  }
  bool AfterBlank() const { return m_afterBlank; }
  // Whether a stored space printed now would be taken for the one the tokenizer drops after a
  // keyword (LIST printed none there).
  bool SpaceWouldBeSwallowed() const { return m_afterBareKeyword; }
  void Char(char c, std::size_t stored = kNotStored) {
    m_text += c;
    Note(stored);
    m_afterBlank = c == ' ';
    m_afterBareKeyword = false;
  }
  void Code(unsigned value) {
    m_text += '{' + std::to_string(value) + '}';
    Note(kNotStored);
    m_afterBlank = false;
    m_afterBareKeyword = false;
  }
  // A stored blank written "{32}": LIST shows a blank there, and puts none of its own after it.
  void EscapedBlank() {
    Code(' ');
    m_afterBlank = true;
  }
  void Keyword(const char* word, Spacing spacing, bool leadingBlank) {
    if (leadingBlank && !m_afterBlank) m_text += ' ';
    const std::string w(word);
    m_text += w;
    Note(kNotStored);
    m_afterBlank = false;
    const char last = w.back();
    m_lastEndsInLetter = (last >= 'A' && last <= 'Z');
    if (spacing != Spacing::None && (m_lastEndsInLetter || last == '$')) {
      Char(' ');
    } else {
      m_afterBareKeyword = true;
      m_bareKeywordEndsInLetter = m_lastEndsInLetter;
    }
  }
  // Whether a two-byte keyword gets a blank before it: one the tokenizer swallows after the
  // keyword before, where LIST prints one or the two words would run together.
  bool NeedsBlankBefore(bool listSpaces, char first) const {
    return !m_afterBlank && m_afterBareKeyword && (listSpaces || (m_bareKeywordEndsInLetter && IsLetter(first)));
  }
  // A keyword printed without a trailing blank runs into a following letter: the tokenizer
  // would read one word. A blank between them is swallowed again.
  void Separate(std::uint8_t next) {
    if (m_afterBareKeyword && m_bareKeywordEndsInLetter && (IsLetter(next) || next == '_' || next == '$')) Char(' ');
  }
  std::string Take(bool textEmpty) {
    if (textEmpty) m_text.pop_back();  // "10" reads back as an empty line, "10 " as one blank
    return std::move(m_text);
  }

 private:
  // What the characters added since the last note show: the one stored byte, or none.
  void Note(std::size_t stored) {
    m_stored.resize(m_text.size(), kNotStored);
    if (stored == kNotStored) return;
    m_stored.back() = stored;
    if (stored >= m_shown.size()) m_shown.resize(stored + 1, false);
    m_shown[stored] = true;
  }

  std::string m_text;
  static constexpr std::size_t kHiddenSize = 5;
  std::vector<std::size_t> m_stored;  // per character of m_text
  std::vector<bool> m_shown;          // per stored byte: shown as itself
  std::vector<std::size_t> m_hidden;
  std::vector<std::size_t> m_defFns;
  std::size_t m_bodyStart = 0;
  bool m_afterBlank = true;  // the blank after the line number
  bool m_afterBareKeyword = false;
  bool m_bareKeywordEndsInLetter = false;
  bool m_lastEndsInLetter = false;
};

// Whether "{" at `at` starts what reads back as an escape: 1-3 digits, then "}".
bool LooksLikeEscape(std::span<const std::uint8_t> text, std::size_t at) {
  std::size_t j = at + 1;
  unsigned value = 0;
  while (j < text.size() && j - at <= 3 && text[j] >= '0' && text[j] <= '9') value = value * 10 + (text[j++] - '0');
  return j > at + 1 && j < text.size() && text[j] == '}' && value <= 255;
}

// A character of a string, a REM or a plain stretch of the line; `escape` writes it as {N}.
void PrintCharacter(LineText& line, std::span<const std::uint8_t> text, std::size_t at, bool escape) {
  const std::uint8_t b = text[at];
  if (escape) {
    line.Code(b);
  } else if (b == kSamPound) {
    line.Char(kLatin1Pound);
  } else if (b == kCopyright) {
    line.Char(kLatin1Copyright);
  } else if (b == '{' && LooksLikeEscape(text, at)) {
    line.Code(b);
  } else if (b >= 0x20 && b < 0x7F) {
    line.Char(static_cast<char>(b), at);
  } else {
    line.Code(b);
  }
}

// The text of one line, without its final 0x0D, as LIST prints it; the stored characters marked
// in `escape` written as {N}.
LineText PrintLine(unsigned number, std::span<const std::uint8_t> text, const std::vector<bool>& escape) {
  LineText line(number);
  bool quoted = false;
  bool rem = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const std::uint8_t b = text[i++];
    if (b < 0x20 && b != kHiddenNumber) {
      // Colour codes take one operand byte, AT and TAB two; LIST prints nothing for them.
      line.Code(b);
      const std::size_t operands = (b >= 0x10 && b <= 0x15) ? 1 : (b == 0x16 || b == 0x17) ? 2 : 0;
      for (std::size_t k = 0; k < operands && i < text.size(); ++k) line.Code(text[i++]);
      continue;
    }
    if (rem || quoted) {
      // Stored as typed: nothing is hidden, nothing is a keyword.
      if (quoted && b == '"') quoted = false;
      PrintCharacter(line, text, at, escape[at]);
      continue;
    }
    if (b == kHiddenNumber) {
      line.Hidden(at);
      i += kHiddenNumberSize;  // the value of the number just printed, or a PROC/FN buffer
      continue;
    }
    line.Separate(b);
    if (b == '"') {
      // A string that never closes reads back only from an escaped quote (the tokenizer refuses
      // a plain one); LIST shows the rest of the line as part of it, and so does the listing.
      quoted = true;
      if (escape[at] || std::find(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), '"') == text.end()) {
        line.Code(b);
      } else {
        line.Char('"', at);
      }
      continue;
    }
    if (b == ' ') {
      // The tokenizer drops a blank right after a keyword, and a single blank before a one-byte
      // keyword that LIST would have put there itself.
      const bool beforeKeyword = i < text.size() && text[i] >= kFirstKeyword && text[i] != kFunctionPrefix;
      if (escape[at] || line.SpaceWouldBeSwallowed() || (beforeKeyword && !line.AfterBlank())) {
        line.EscapedBlank();
      } else {
        line.Char(' ', at);
      }
      continue;
    }
    if (b < 0x80) {
      PrintCharacter(line, text, at, escape[at]);
      continue;
    }
    if (b < kFirstKeyword) {
      line.Code(b);  // a graphic or user-defined character
      continue;
    }
    if (b == kFunctionPrefix) {
      if (i >= text.size()) {
        line.Code(b);
        continue;
      }
      const std::uint8_t code = text[i++];
      if (const char* word = BasicFunction(code)) {
        // LIST puts a blank before MOD .. AND, but the tokenizer keeps a blank before a two-byte
        // keyword: the listing leaves it out unless it is stored, or swallowed after a keyword.
        const Spacing spacing = FunctionSpacing(code);
        line.Keyword(word, spacing, line.NeedsBlankBefore(spacing == Spacing::Both, word[0]));
      } else {
        line.Code(b);
        line.Code(code);
      }
      continue;
    }
    if (const char* word = BasicKeyword(b)) {
      line.Keyword(word, Spacing::Both, true);
      rem = b == kRem;
      if (b == kDefFn) line.DefFn(i);
    } else {
      line.Code(b);
    }
  }
  return line;
}

// Where the number stored with the hidden form around stored byte `at` starts: the longest run of
// stored characters before the form that reads as that number and that form. kNotStored if
// there is none.
std::size_t NumberStart(const LineText& line, std::span<const std::uint8_t> text, std::size_t at) {
  constexpr std::size_t kTries = 64;  // starts tried from each end of the run of number characters
  const std::size_t hidden = line.HiddenAround(at);
  if (hidden == LineText::kNotStored || hidden == 0 || hidden + kHiddenNumberSize >= text.size()) {
    return LineText::kNotStored;
  }
  const std::string_view numberCharacters = "0123456789.eE+-&ABCDEFabcdef";
  std::size_t begin = hidden;
  while (begin > 0 && numberCharacters.find(static_cast<char>(text[begin - 1])) != std::string_view::npos) --begin;
  const auto form = text.subspan(hidden, kHiddenNumberSize + 1);
  for (std::size_t start = begin; start < hidden; ++start) {
    if (start == begin + kTries && hidden - start > kTries) start = hidden - kTries;
    const std::uint8_t opens = text[start];
    if (!((opens >= '0' && opens <= '9') || opens == '.' || opens == '&')) continue;  // a name, not a number
    const std::string digits(text.begin() + static_cast<std::ptrdiff_t>(start),
                             text.begin() + static_cast<std::ptrdiff_t>(hidden));
    const Outcome<BasicLineReading> reading = ReadBasicLine(digits, 0);
    if (reading && !reading->refused && reading->bytes.size() == digits.size() + form.size() &&
        std::equal(form.begin(), form.end(), reading->bytes.begin() + static_cast<std::ptrdiff_t>(digits.size())) &&
        std::equal(digits.begin(), digits.end(), reading->bytes.begin()))
      return start;
  }
  return LineText::kNotStored;
}

// Where the reading of a line first differs from the stored bytes; text.size() + 1 where it does not.
std::size_t Mismatch(std::span<const std::uint8_t> text, const std::vector<std::uint8_t>& bytes) {
  const auto [stored, read] = std::mismatch(text.begin(), text.end(), bytes.begin(), bytes.end());
  if (stored == text.end() && read == bytes.end()) return text.size() + 1;
  return static_cast<std::size_t>(read - bytes.begin());
}

// Marks in `escape` the stored characters that, written as {N}, mend the reading that first differs
// at `index`, judged from the piece read there. False where that piece tells nothing new.
bool EscapeWhereReadWrongly(const LineText& line, std::span<const std::uint8_t> text, const BasicLineReading& reading,
                            std::size_t index, std::vector<bool>& escape) {
  const std::vector<std::uint8_t>& bytes = reading.bytes;
  const bool storedEnds = index >= text.size();
  const bool readEnds = index >= bytes.size();
  // A number's hidden form stored where the reading has none: the number was read as part of
  // the name or number before it, which the piece before tells.
  const std::size_t start = NumberStart(line, text, index);
  const bool numberJoined = !storedEnds && text[index] == kHiddenNumber &&
                            (readEnds || bytes[index] != kHiddenNumber) && index > 0 && start != LineText::kNotStored;
  if (readEnds && !numberJoined) return false;
  const auto [first, last] = reading.from[numberJoined ? index - 1 : index];
  // The stored characters the piece was read from. Where they are not side by side in the
  // line (a hidden form between them), the one after the gap was escaped: nothing else keeps
  // a name or number apart from the character after it. Otherwise the first one was, or the
  // one before the digits of the number that was joined.
  std::vector<std::size_t> piece;
  for (std::size_t k = first; k < last; ++k)
    if (const std::size_t at = line.StoredAt(line.BodyStart() + k); at != LineText::kNotStored) piece.push_back(at);
  if (piece.empty() || piece.front() != line.StoredAt(line.BodyStart() + first)) return false;
  std::size_t culprit = piece.front();
  const auto gap =
      std::adjacent_find(piece.begin(), piece.end(), [](std::size_t a, std::size_t b) { return b != a + 1; });
  if (gap != piece.end() && text[culprit] == '{') {
    // A stored "{" read with what follows as an escape is itself the one to write as {123}.
  } else if (start != LineText::kNotStored && start > 0 && start != piece.front() &&
             (numberJoined || gap == piece.end())) {
    culprit = start - 1;  // the number was read as part of what stands before it
  } else if (gap != piece.end()) {
    culprit = *(gap + 1);
  }
  if (escape[culprit]) return false;
  escape[culprit] = true;
  // The digits read into the number before its own were escaped, all of them.
  if (start != LineText::kNotStored && culprit + 1 == start)
    for (std::size_t k = culprit; k > piece.front() && ((text[k] >= '0' && text[k] <= '9') || text[k] == '.'); --k)
      escape[k - 1] = true;
  // Digits with no hidden form after them were all escaped.
  const std::uint8_t opens = text[culprit];
  const bool hiddenAfter = piece.back() + 1 < text.size() && text[piece.back() + 1] == kHiddenNumber;
  if (gap == piece.end() && !hiddenAfter && ((opens >= '0' && opens <= '9') || opens == '.' || opens == '&'))
    for (const std::size_t at : piece) escape[at] = true;
  return true;
}

bool IsWordCharacter(std::uint8_t c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Where the digits of the number whose hidden form starts at stored byte `hidden` begin: the first
// stored character from which the characters up to the form read as one number with that very
// form. kNotStored where none do.
std::size_t DigitsStart(std::span<const std::uint8_t> text, std::size_t hidden) {
  constexpr std::size_t kTries = 64;  // starts tried from each end of the run of number characters
  const std::string_view numberCharacters = "0123456789.eE+-&ABCDEFabcdef";
  std::size_t begin = hidden;
  while (begin > 0 && numberCharacters.find(static_cast<char>(text[begin - 1])) != std::string_view::npos) --begin;
  const auto form = text.subspan(hidden, kHiddenNumberSize + 1);
  for (std::size_t start = begin; start < hidden; ++start) {
    if (start == begin + kTries && hidden - start > kTries) start = hidden - kTries;
    const std::uint8_t opens = text[start];
    if (!((opens >= '0' && opens <= '9') || opens == '.' || opens == '&')) continue;
    const std::string digits(text.begin() + static_cast<std::ptrdiff_t>(start),
                             text.begin() + static_cast<std::ptrdiff_t>(hidden));
    const Outcome<BasicLineReading> reading = ReadBasicLine(digits, 0);
    if (reading && !reading->refused && reading->bytes.size() == digits.size() + form.size() &&
        reading->from[digits.size()].first == 0 && std::equal(digits.begin(), digits.end(), reading->bytes.begin()) &&
        std::equal(form.begin(), form.end(), reading->bytes.begin() + static_cast<std::ptrdiff_t>(digits.size())))
      return start;
  }
  return LineText::kNotStored;
}

// Whether the hidden form at stored byte `at` holds what the ROM leaves in a DEF FN parameter's:
// the five bytes after the form's 0x0E as the rest of the line stood (other forms left out, short
// IF and ELSE still long), then 0x0D, 0xFF and zeros.
bool HoldsParameterForm(std::span<const std::uint8_t> text, const std::vector<std::size_t>& forms, std::size_t at) {
  if (at + kHiddenNumberSize >= text.size()) return false;
  std::vector<std::uint8_t> rest;
  auto next = std::upper_bound(forms.begin(), forms.end(), at);
  bool quoted = false;
  for (std::size_t i = at + kHiddenNumberSize + 1; i < text.size() && rest.size() < kHiddenNumberSize + 1;) {
    if (next != forms.end() && *next == i) {
      i += kHiddenNumberSize + 1;
      ++next;
      continue;
    }
    std::uint8_t b = text[i++];
    if (b == '"') quoted = !quoted;
    if (!quoted && b == 0xD8) b = 0xD7;
    if (!quoted && b == 0xDA) b = 0xD9;
    rest.push_back(b);
  }
  rest.push_back(kEndOfLine);
  rest.push_back(0xFF);
  rest.resize(kHiddenNumberSize + 1, 0);
  return std::equal(rest.begin() + 1, rest.end(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1);
}

// The stored characters that must show plainly for the line to read back at all: the digits of
// each number before its hidden form, BIN's digits, the name after FN, a procedure's name with the
// blanks and ":" that start its statement, DEF FN's name, brackets and parameters. Every other
// character may be written as {N}: such a byte joins no keyword, name or number beside it.
std::vector<bool> MustShowPlainly(const LineText& line, std::span<const std::uint8_t> text) {
  std::vector<bool> plain(text.size(), false);
  const std::vector<std::size_t>& forms = line.HiddenForms();
  std::vector<bool> parameter(text.size(), false);
  for (std::size_t p : line.DefFns()) {
    auto blanks = [&] {
      while (p < text.size() && text[p] == ' ') plain[p++] = true;
    };
    auto name = [&] {
      const std::size_t from = p;
      while (p < text.size() && IsWordCharacter(text[p])) ++p;
      if (p < text.size() && text[p] == '$') ++p;
      return from;
    };
    auto mark = [&](std::size_t from) { std::fill(plain.begin() + from, plain.begin() + p, true); };
    blanks();
    if (p >= text.size() || !IsLetter(text[p])) continue;
    mark(name());
    blanks();
    if (p >= text.size() || text[p] != '(') continue;
    plain[p++] = true;
    for (;;) {
      blanks();
      if (p >= text.size() || !IsLetter(text[p])) break;
      const std::size_t from = name();
      if (p >= text.size() || text[p] != kHiddenNumber || !HoldsParameterForm(text, forms, p)) break;
      mark(from);
      parameter[p] = true;
      p += kHiddenNumberSize + 1;
      blanks();
      if (p >= text.size() || text[p] != ',') break;
      plain[p++] = true;
    }
  }
  static constexpr std::array<std::uint8_t, 5> kProcBuffer = {0xFD, 0xFD, 0xFD, 0x00, 0x00};
  static constexpr std::array<std::uint8_t, 5> kFnBuffer = {0xFE, 0xFE, 0xFE, 0x00, 0x00};
  for (const std::size_t h : forms) {
    if (parameter[h] || h + kHiddenNumberSize >= text.size()) continue;
    const auto value = text.subspan(h + 1, kHiddenNumberSize);
    std::size_t k = h;
    if (std::equal(value.begin(), value.end(), kProcBuffer.begin()) ||
        std::equal(value.begin(), value.end(), kFnBuffer.begin())) {
      if (k > 0 && text[k - 1] == '$') plain[--k] = true;
      while (k > 0 && IsWordCharacter(text[k - 1])) plain[--k] = true;
      while (k > 0 && text[k - 1] == ' ') plain[--k] = true;
      if (k > 0 && text[k - 1] == ':') plain[k - 1] = true;
      continue;
    }
    while (k > 0 && (text[k - 1] == '0' || text[k - 1] == '1')) --k;
    if (k < h && k >= 2 && text[k - 2] == kFunctionPrefix && text[k - 1] == kBinCode) {
      std::fill(plain.begin() + k, plain.begin() + h, true);
      continue;
    }
    if (const std::size_t start = DigitsStart(text, h); start != LineText::kNotStored)
      std::fill(plain.begin() + start, plain.begin() + h, true);
  }
  return plain;
}

// The line as LIST prints it, where that reads back as the same bytes. Where it does not (a
// character stored from "{N}" that, shown plainly, joins a number, name or keyword beside it, a
// "{" that then starts an escape, ...), the stored character that began the piece read wrongly
// is written as {N} too, until the line reads back. Where the piece tells nothing (the escape
// stood elsewhere: a DEF FN name that ended at it, and so took no parameters), the nearest
// stored character whose escape gets the reading further is; where none does, every character
// around the mismatch that may be escaped is, up to the whole line. A line that never reads back
// (a hidden number that disagrees with its digits, bytes no typing makes) keeps LIST's text.
std::string ListLine(unsigned number, std::span<const std::uint8_t> text) {
  constexpr std::size_t kFurthestBack = 64;  // stored characters tried around the mismatch
  // Characters read in all while looking for the escapes, beyond which the line is written with
  // every escape it may take: a long line with many pieces to mend stays quick to list.
  const std::size_t budget = std::max<std::size_t>(std::size_t{1} << 20, 64 * text.size());
  std::size_t spent = 0;
  std::vector<bool> escape(text.size(), false);
  LineText plain = PrintLine(number, text, escape);
  if (text.empty()) return plain.Take(true);
  auto read = [number, text, &spent](const LineText& line) {
    const std::string_view body = line.Text().substr(line.BodyStart());
    spent += body.size();
    const Outcome<BasicLineReading> reading = ReadBasicLine(body, number);
    if (!reading) return std::size_t{0};
    const std::size_t index = Mismatch(text, reading->bytes);
    return reading->refused ? std::min(index, text.size()) : index;  // how far a refused line got
  };
  std::optional<std::vector<bool>> mustShow;
  // Every stored character escaped that may be, within `reach` of stored byte `index`.
  auto escapeAround = [&](std::size_t index, std::size_t reach) {
    if (!mustShow) mustShow = MustShowPlainly(plain, text);
    std::vector<bool> mend = escape;
    const std::size_t from = index > reach ? index - reach : 0;
    const std::size_t to = std::min(text.size(), index + reach);
    for (std::size_t k = from; k < to; ++k) mend[k] = !(*mustShow)[k];
    return mend;
  };
  for (LineText line = plain;;) {
    const std::string_view body = line.Text().substr(line.BodyStart());
    spent += body.size();
    const Outcome<BasicLineReading> reading = ReadBasicLine(body, number);
    if (!reading) return plain.Take(false);
    // A refused line may have made all the stored bytes before it was refused.
    const std::size_t index =
        reading->refused ? std::min(Mismatch(text, reading->bytes), text.size()) : Mismatch(text, reading->bytes);
    if (index > text.size()) return line.Take(false);
    bool mended = false;
    if (spent < budget) {
      // The piece's own evidence is taken where it gets the reading further.
      std::vector<bool> mend = escape;
      if (EscapeWhereReadWrongly(line, text, *reading, index, mend) && read(PrintLine(number, text, mend)) > index) {
        escape = std::move(mend);
        mended = true;
      }
      std::size_t tried = 0;
      // Nearest first, on both sides: a keyword read after the digits of a name can cut it
      // short before the escape that kept it whole.
      for (std::size_t d = 0; d < text.size() && tried < kFurthestBack && !mended; ++d) {
        for (const std::size_t at : {index + d, index - 1 - d}) {
          if (at >= text.size() || escape[at] || !line.ShowsPlainly(at) || mended) continue;
          ++tried;
          escape[at] = true;
          mended = read(PrintLine(number, text, escape)) > index;
          if (!mended) escape[at] = false;
        }
      }
    }
    // Where no one escape gets further (two pieces that each need one, a DEF FN name that takes
    // the parameters of another), every character that may be is escaped, nearest first and then
    // further out, up to the whole line: that much always reads back.
    for (std::size_t reach = 8; !mended; reach *= 2) {
      if (spent >= budget) reach = text.size();
      std::vector<bool> mend = escapeAround(index, reach);
      mended = read(PrintLine(number, text, mend)) > index;
      if (mended) escape = std::move(mend);
      if (!mended && reach >= text.size()) return plain.Take(false);
    }
    line = PrintLine(number, text, escape);
  }
}

BasicListing Damaged(BasicListing listing, const std::string& why) {
  listing.problem = "Not a valid SAM BASIC program: " + why;
  return listing;
}

}  // namespace

const char* BasicKeyword(std::uint8_t code) {
  if (code < kFirstKeyword || code == 0xFF) return nullptr;
  return kKeywords[code - kFirstKeyword];
}

const char* BasicFunction(std::uint8_t code) {
  if (code < kFirstFunction || code > kLastFunction) return nullptr;
  return kFunctions[code - kFirstFunction];
}

BasicListing ListBasic(std::span<const std::uint8_t> content, Compression compression) {
  BasicListing listing;
  std::optional<std::vector<std::uint8_t>> expanded;
  if (compression == Compression::ByteRuns) {
    expanded = ExpandByteRuns(content);
    if (!expanded) return Damaged(listing, "its compressed data (MasterBASIC save mode 2) are damaged");
  } else if (compression != Compression::None) {
    return Damaged(listing, "the directory marks it as compressed in a way that is not known");
  }
  const std::span<const std::uint8_t> program = expanded ? std::span<const std::uint8_t>(*expanded) : content;

  // Line: number (high byte first), length of text and 0x0D (low byte first), text, 0x0D. The
  // program ends at the 0xFF, which can come before the length the directory gives.
  std::size_t at = 0;
  for (;;) {
    if (at >= program.size()) return Damaged(std::move(listing), "the program has no end marker");
    if (program[at] == kEndOfProgram) return listing;
    if (at + 4 > program.size()) return Damaged(std::move(listing), "the last line is cut short");
    const unsigned number = ReadBE16(&program[at]);
    const std::size_t length = ReadLE16(&program[at + 2]);
    const std::size_t text = at + 4;
    if (text + length > program.size())
      return Damaged(std::move(listing), "line " + std::to_string(number) + " runs past the end of the file");
    if (length == 0 || program[text + length - 1] != kEndOfLine)
      return Damaged(std::move(listing), "line " + std::to_string(number) + " does not end where its length says");
    listing.lines.push_back(ListLine(number, program.subspan(text, length - 1)));
    at = text + length;
  }
}

}  // namespace pk
