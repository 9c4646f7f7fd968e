#include "view/basictokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "samfs/text.h"
#include "view/basic.h"

namespace pk {

namespace {

constexpr unsigned kLastLine = 0xFEFF;
constexpr std::size_t kLongestLine = 0x3F00;  // text and its 0x0D must stay below this
// No line of more text bytes than this can tokenize short enough: a keyword and the spaces it
// swallows are at most 13 characters for one byte, and a character takes at most 2 bytes of UTF-8.
constexpr std::size_t kLongestLineText = 2 * 13 * kLongestLine;
constexpr std::uint8_t kEndOfLine = 0x0D;
constexpr std::uint8_t kHiddenNumber = 0x0E;
constexpr std::uint8_t kFunctionPrefix = 0xFF;
constexpr std::uint8_t kRem = 0xB7;
constexpr std::uint8_t kThen = 0x8D;
constexpr std::uint8_t kLongIf = 0xD7, kShortIf = 0xD8, kLongElse = 0xD9, kShortElse = 0xDA;
constexpr std::uint8_t kPen = 0xA1;  // INK is stored as PEN
constexpr std::uint8_t kBinCode = 0x43;
constexpr std::uint8_t kFnCode = 0x42;
constexpr std::uint8_t kDefFn = 0xC8;
constexpr std::uint8_t kSamPound = 0x60, kSamCopyright = 0x7F;
constexpr std::uint32_t kLatin1Pound = 0xA3, kLatin1Copyright = 0xA9;
// What the ROM puts after a procedure call and an FN call; LOAD and RUN fill in the rest.
constexpr std::array<std::uint8_t, 6> kProcBuffer = {kHiddenNumber, 0xFD, 0xFD, 0xFD, 0x00, 0x00};
constexpr std::array<std::uint8_t, 6> kFnBuffer = {kHiddenNumber, 0xFE, 0xFE, 0xFE, 0x00, 0x00};
constexpr std::size_t kHiddenForm = 6;  // 0x0E and five bytes

struct Keyword {
  std::string text;
  std::uint8_t prefix = 0;  // kFunctionPrefix for the two-byte codes
  std::uint8_t code = 0;
};

// The keywords in the order the ROM's table tries them: the functions first, then the commands,
// and INK last.
const std::vector<Keyword>& Keywords() {
  // Match takes the first entry that fits, so order matters: ON ERROR must come before ON. IF and
  // ELSE are in the table twice, and the first entry, the long form, is the one found; ShortenIfs
  // changes it later. The table is not altered once built, so pointers into it stay good.
  static const std::vector<Keyword> table = [] {
    std::vector<Keyword> t;
    for (unsigned c = 0x3B; c <= 0x83; ++c)
      if (const char* w = BasicFunction(static_cast<std::uint8_t>(c)))
        t.push_back({w, kFunctionPrefix, static_cast<std::uint8_t>(c)});
    for (unsigned c = 0x85; c <= 0xFE; ++c)
      if (const char* w = BasicKeyword(static_cast<std::uint8_t>(c))) t.push_back({w, 0, static_cast<std::uint8_t>(c)});
    // A program typed with INK therefore lists with PEN.
    t.push_back({"INK", 0, kPen});
    return t;
  }();
  return table;
}

bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The keywords that can start with character `c` (any case), still in the table's order: only
// they need trying, which keeps long lines quick to read.
const std::vector<const Keyword*>& KeywordsStartingWith(std::uint8_t c) {
  static const std::array<std::vector<const Keyword*>, 256> byFirst = [] {
    std::array<std::vector<const Keyword*>, 256> t;
    for (const Keyword& k : Keywords()) {
      const auto first = static_cast<std::uint8_t>(k.text[0]);
      t[first].push_back(&k);
      if (IsLetter(first)) t[first ^ 0x20].push_back(&k);
    }
    return t;
  }();
  return byFirst[c];
}
bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
int HexValue(std::uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One character of a line: its byte, and whether it came from a "{N}" escape (or the SAM's own
// £ and ©): such a byte is never part of a keyword, a name, a number or a swallowed space.
struct Char {
  std::uint8_t byte;
  bool escaped;
  std::size_t offset = 0;  // where it starts in the line's text
};

std::string LineRefusal(unsigned number, const std::string& why) {
  return "Line " + std::to_string(number) + ": " + why;
}

// A character as a refusal names it: itself when 8-bit text can show it, and its code.
std::string CharacterName(std::uint32_t cp) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string code;
  for (std::uint32_t v = cp; v != 0 || code.size() < 4; v >>= 4) code.insert(code.begin(), kHex[v & 15]);
  code = "U+" + code;
  if ((cp > 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF))
    return "\"" + std::string(1, static_cast<char>(cp)) + "\" (" + code + ")";
  return code;
}

class LineTokenizer {
 public:
  LineTokenizer(std::vector<Char> chars, unsigned number) : m_in(std::move(chars)), m_number(number) {}

  Outcome<std::vector<std::uint8_t>> Run() {
    while (m_at < m_in.size()) {
      if (m_out.size() + 1 >= kLongestLine) return TooLong();
      NoteOrigins(m_at);
      const Char c = m_in[m_at];
      if (m_operands > 0) {
        --m_operands;  // the byte a colour code takes, whatever it is
        Take(c);
        continue;
      }
      if (c.escaped && c.byte >= 0x10 && c.byte <= 0x17) {
        m_operands = c.byte >= 0x16 ? 2 : 1;  // AT and TAB take two
        Take(c);
        m_statementStart = false;
        continue;
      }
      if (c.byte == '"') {
        // Escaped or not, the stored byte opens and closes a string, as LIST reads it.
        if (!m_quoted) m_plainOpeningQuote = !c.escaped;
        m_quoted = !m_quoted;
        Take(c);
        m_statementStart = false;
        continue;
      }
      if (!m_quoted && c.escaped && c.byte == kHiddenNumber)
        return Refuse(
            LineRefusal(m_number, "{14} outside quotes and REM would be read as the mark of a hidden number"));
      if (m_quoted || c.escaped) {
        Take(c);
        m_statementStart = false;
        continue;
      }
      if (c.byte == ':') {
        Take(c);
        m_statementStart = true;
        m_pendingIf = kNone;
        continue;
      }
      if (c.byte >= 0x80)
        return Refuse(LineRefusal(m_number, "the character " + CharacterName(c.byte) +
                                                " has no meaning outside quotes; write {" + std::to_string(c.byte) +
                                                "} for the byte " + std::to_string(c.byte)));
      if (!m_inWord && (IsLetter(c.byte) || c.byte == '<' || c.byte == '>')) {
        if (const Keyword* k = Match()) {
          if (Outcome<> ok = EmitKeyword(*k); !ok) return Refuse(ok.Message());
          if (m_rem) {
            NoteOrigins(m_at);
            while (m_at < m_in.size()) {
              m_out.push_back(m_in[m_at++].byte);
              NoteOrigins(m_at);
            }
            break;
          }
          continue;
        }
        if (IsLetter(c.byte)) {
          Name();
          continue;
        }
      }
      if (!m_inWord && (IsDigit(c.byte) || (c.byte == '.' && Next(1) && IsDigit(*Next(1))) ||
                        (c.byte == '&' && Next(1) && HexValue(*Next(1)) >= 0))) {
        if (Outcome<> ok = Number(); !ok) return Refuse(ok.Message());
        m_statementStart = false;
        continue;
      }
      if (c.byte == ' ') m_plainSpaceAt = m_out.size();
      Take(c);
      m_inWord = m_inWord && (IsDigit(c.byte) || IsLetter(c.byte) || c.byte == '_');
      if (c.byte != ' ') m_statementStart = false;
    }
    NoteOrigins(m_at);
    if (m_quoted && m_plainOpeningQuote) return Refuse(LineRefusal(m_number, "a string has no closing quote"));
    if (m_out.size() + 1 >= kLongestLine) return TooLong();
    FillParameterBuffers();
    return std::move(m_out);
  }

  // For each byte made, the characters [first, last) of the piece (keyword, name, number, ...) that made it.
  const std::vector<std::pair<std::size_t, std::size_t>>& Origins() const { return m_origins; }
  // What was made before Run refused the line.
  std::vector<std::uint8_t> Partial() {
    NoteOrigins(m_at);
    return m_out;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The bytes made since the last call came from the piece that started at m_pieceStart.
  void NoteOrigins(std::size_t next) {
    m_origins.resize(std::min(m_origins.size(), m_out.size()));
    m_origins.resize(m_out.size(), {m_pieceStart, m_at});
    m_pieceStart = next;
  }

  Outcome<std::vector<std::uint8_t>> TooLong() const {
    return Refuse(LineRefusal(m_number, "the line is too long for the SAM's editor"));
  }

  // The byte at m_at + ahead when it is a plain (unescaped) character.
  const std::uint8_t* Next(std::size_t ahead) const {
    return m_at + ahead < m_in.size() && !m_in[m_at + ahead].escaped ? &m_in[m_at + ahead].byte : nullptr;
  }
  bool PlainAt(std::size_t j, std::uint8_t b) const { return j < m_in.size() && !m_in[j].escaped && m_in[j].byte == b; }

  void Take(const Char& c) {
    m_out.push_back(c.byte);
    ++m_at;
    m_inWord = false;
  }

  // The keyword at m_at by the ROM's rules: first in table order, any case, one space or none
  // between the words of a two-word keyword, and no letter, '_' or '$' after one that ends in a
  // letter.
  const Keyword* Match() const {
    for (const Keyword* candidate : KeywordsStartingWith(m_in[m_at].byte)) {
      const Keyword& k = *candidate;
      std::size_t j = m_at;
      bool ok = true;
      for (std::size_t i = 0; i < k.text.size() && ok; ++i) {
        const auto want = static_cast<std::uint8_t>(k.text[i]);
        if (want == ' ') {
          if (PlainAt(j, ' ')) ++j;
          continue;
        }
        if (j >= m_in.size() || m_in[j].escaped) {
          ok = false;
          break;
        }
        const std::uint8_t got = m_in[j].byte;
        ok = IsLetter(want) ? ((got ^ want) & 0xDF) == 0 && IsLetter(got) : got == want;
        ++j;
      }
      if (!ok) continue;
      if (IsLetter(static_cast<std::uint8_t>(k.text.back())) && j < m_in.size() && !m_in[j].escaped) {
        const std::uint8_t after = m_in[j].byte;
        if (IsLetter(after) || after == '_' || after == '$') continue;
      }
      m_matchEnd = j;
      return &k;
    }
    return nullptr;
  }

  Outcome<> EmitKeyword(const Keyword& k) {
    const std::size_t start = m_at;
    // A one-byte token takes the place of one space before it: the space LIST puts back. LIST
    // adds none after a space ("{32}" too), so two or more spaces before the keyword are all
    // stored, and so is one at the start of the line (after the blank after the line number).
    if (k.prefix == 0 && start >= 2 && PlainAt(start - 1, ' ') && m_in[start - 2].byte != ' ' &&
        m_plainSpaceAt + 1 == m_out.size()) {
      m_out.pop_back();
      m_origins.resize(std::min(m_origins.size(), m_out.size()));
      m_plainSpaceAt = kNone;
    }
    std::uint8_t code = k.code;
    if (k.prefix == 0 && code == kLongElse && m_shortIfSeen) code = kShortElse;
    const std::size_t at = m_out.size() + (k.prefix ? 1 : 0);
    if (k.prefix) m_out.push_back(k.prefix);
    m_out.push_back(code);
    m_at = m_matchEnd;
    // One space after a keyword is never stored.
    if (PlainAt(m_at, ' ')) ++m_at;
    NoteOrigins(m_at);  // an FN name, BIN digits or DEF FN parameters are pieces of their own
    m_inWord = false;
    m_statementStart = false;
    if (k.prefix == kFunctionPrefix) {
      if (code == kFnCode) FnName();
      if (code == kBinCode) return BinaryNumber();
      return {};
    }
    switch (code) {
      case kRem:
        m_rem = true;
        break;
      case kDefFn:
        DefFnParameters();
        break;
      case kLongIf:
        // Long (block) IF until a THEN in the same statement makes it the short form.
        m_pendingIf = at;
        break;
      case kThen:
        if (m_pendingIf != kNone) {
          m_out[m_pendingIf] = kShortIf;
          m_shortIfSeen = true;
          m_pendingIf = kNone;
        }
        m_statementStart = true;
        break;
      case kLongElse:
      case kShortElse:
        m_pendingIf = kNone;
        m_statementStart = true;
        break;
      default:
        break;
    }
    return {};
  }

  // A name that is no keyword: a variable, or a procedure called by a statement of its own.
  void Name() {
    const bool call = m_statementStart;
    Word();
    m_statementStart = false;
    if (call && IsProcCall()) Insert(kProcBuffer);
  }

  // The rest of a word that is no keyword: letters, digits, '_' and a final '$'.
  void Word() {
    while (m_at < m_in.size() && !m_in[m_at].escaped &&
           (IsLetter(m_in[m_at].byte) || m_in[m_at].byte == '_' || IsDigit(m_in[m_at].byte))) {
      // A keyword can start after the digits of a name ("x1print" is x1 PRINT).
      if (IsLetter(m_in[m_at].byte) && m_at > 0 && IsDigit(m_in[m_at - 1].byte) && Match()) {
        m_inWord = false;
        return;
      }
      m_out.push_back(m_in[m_at++].byte);
    }
    if (PlainAt(m_at, '$')) m_out.push_back(m_in[m_at++].byte);
    m_inWord = false;
  }

  // A statement that is only a name, maybe with arguments (a string right after it among them),
  // calls a procedure; a name followed by '=' or '(' is assigned to, and a string's name names
  // no procedure. Blanks after the name make no difference, as the listing may put one there.
  bool IsProcCall() const {
    if (!m_out.empty() && m_out.back() == '$') return false;
    std::size_t j = m_at;
    while (PlainAt(j, ' ')) ++j;
    return !PlainAt(j, '=') && !PlainAt(j, '(');
  }

  void FnName() {
    while (PlainAt(m_at, ' ')) m_out.push_back(m_in[m_at++].byte);
    if (m_at >= m_in.size() || m_in[m_at].escaped || !IsLetter(m_in[m_at].byte)) return;
    while (m_at < m_in.size() && !m_in[m_at].escaped &&
           (IsLetter(m_in[m_at].byte) || m_in[m_at].byte == '_' || IsDigit(m_in[m_at].byte)))
      m_out.push_back(m_in[m_at++].byte);
    if (PlainAt(m_at, '$')) m_out.push_back(m_in[m_at++].byte);
    Insert(kFnBuffer);
  }

  // The value's hidden form after the digits, or the ROM's refusal of a number it cannot hold.
  Outcome<> Hidden(long double value, const std::string& digits, bool whole = true) {
    const auto hidden = HiddenNumber(value, whole);
    static constexpr std::array<std::uint8_t, 5> kZero{};
    if (!std::isfinite(value) || (value >= 1 && hidden == kZero))
      return Refuse(LineRefusal(m_number, "Number too big: " + digits));
    Insert({kHiddenNumber, hidden[0], hidden[1], hidden[2], hidden[3], hidden[4]});
    m_inWord = false;
    return {};
  }

  // The 0x0E forms the syntax check puts into a line; where they went, for FillParameterBuffers.
  void Insert(const std::array<std::uint8_t, kHiddenForm>& form) {
    m_inserted.push_back(m_out.size());
    m_out.insert(m_out.end(), form.begin(), form.end());
  }

  // DEF FN name(a, b$): each parameter gets a 0x0E form, where FN puts the argument's value.
  void DefFnParameters() {
    auto name = [this] {
      NoteOrigins(m_at);  // each name a piece of its own
      while (m_at < m_in.size() && !m_in[m_at].escaped &&
             (IsLetter(m_in[m_at].byte) || m_in[m_at].byte == '_' || IsDigit(m_in[m_at].byte)))
        m_out.push_back(m_in[m_at++].byte);
      if (PlainAt(m_at, '$')) m_out.push_back(m_in[m_at++].byte);
    };
    auto blanks = [this] {
      while (PlainAt(m_at, ' ')) m_out.push_back(m_in[m_at++].byte);
    };
    blanks();
    if (m_at >= m_in.size() || m_in[m_at].escaped || !IsLetter(m_in[m_at].byte)) return;
    name();
    blanks();
    if (!PlainAt(m_at, '(')) return;
    m_out.push_back(m_in[m_at++].byte);
    for (;;) {
      blanks();
      if (m_at >= m_in.size() || m_in[m_at].escaped || !IsLetter(m_in[m_at].byte)) return;
      name();
      m_parameters.push_back(m_out.size());
      Insert({kHiddenNumber, 0, 0, 0, 0, 0});
      NoteOrigins(m_at);
      blanks();
      if (!PlainAt(m_at, ',')) return;
      m_out.push_back(m_in[m_at++].byte);
    }
  }

  // The ROM makes room for a parameter's form before it checks the rest of the line, and leaves
  // in it the five bytes that followed there: the rest of the line as it stood then (without
  // the forms put in after it), its 0x0D and the end marker.
  void FillParameterBuffers() {
    for (const std::size_t at : m_parameters) {
      std::vector<std::uint8_t> rest;
      std::size_t next = 0;  // the next inserted form after `at`
      while (next < m_inserted.size() && m_inserted[next] <= at) ++next;
      bool quoted = false;
      for (std::size_t i = at + kHiddenForm; i < m_out.size() && rest.size() < kHiddenForm;) {
        if (next < m_inserted.size() && m_inserted[next] == i) {
          i += kHiddenForm;
          ++next;
          continue;
        }
        std::uint8_t b = m_out[i++];
        if (b == '"') quoted = !quoted;
        // IF and ELSE further on were still the long forms the tokenizer makes.
        if (!quoted && b == kShortIf) b = kLongIf;
        if (!quoted && b == kShortElse) b = kLongElse;
        rest.push_back(b);
      }
      rest.push_back(kEndOfLine);
      rest.push_back(0xFF);
      rest.resize(kHiddenForm, 0);
      std::copy(rest.begin() + 1, rest.end(), m_out.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
  }

  // A number as typed, then its hidden value.
  Outcome<> Number() {
    std::string digits;
    auto take = [&] { digits += static_cast<char>(m_in[m_at].byte), m_out.push_back(m_in[m_at++].byte); };
    auto here = [&](auto pred) { return m_at < m_in.size() && !m_in[m_at].escaped && pred(m_in[m_at].byte); };
    long double value = 0;
    if (m_in[m_at].byte == '&') {
      take();
      while (here([](std::uint8_t b) { return HexValue(b) >= 0; })) {
        value = value * 16 + HexValue(m_in[m_at].byte);
        take();
      }
      return Hidden(value, digits);
    }
    // The ROM keeps the small-integer form only while it works in whole numbers: a fraction
    // other than zeros, or a negative exponent, gives the floating form ("2.5E2" is 250 in it).
    bool whole = true;
    while (here(IsDigit)) take();
    if (here([](std::uint8_t b) { return b == '.'; })) {
      take();
      while (here(IsDigit)) {
        if (m_in[m_at].byte != '0') whole = false;
        take();
      }
    }
    if (here([](std::uint8_t b) { return b == 'E' || b == 'e'; })) {
      const std::uint8_t* a = Next(1);
      const std::uint8_t* b = Next(2);
      if ((a && IsDigit(*a)) || (a && (*a == '+' || *a == '-') && b && IsDigit(*b))) {
        take();
        if (!IsDigit(m_in[m_at].byte)) {
          if (m_in[m_at].byte == '-') whole = false;
          take();
        }
        while (here(IsDigit)) take();
      }
    }
    return Hidden(std::strtold(digits.c_str(), nullptr), digits, whole);
  }

  // BIN takes binary digits and nothing else.
  Outcome<> BinaryNumber() {
    std::string digits;
    long double value = 0;
    while (PlainAt(m_at, '0') || PlainAt(m_at, '1')) {
      value = value * 2 + (m_in[m_at].byte - '0');
      digits += static_cast<char>(m_in[m_at].byte);
      m_out.push_back(m_in[m_at++].byte);
    }
    if (digits.empty() ||
        (m_at < m_in.size() && !m_in[m_at].escaped && (IsDigit(m_in[m_at].byte) || m_in[m_at].byte == '.')))
      return Refuse(LineRefusal(m_number, "BIN must be followed by binary digits (0 and 1 only)"));
    return Hidden(value, "BIN " + digits);
  }

  std::vector<Char> m_in;
  unsigned m_number;
  std::size_t m_at = 0;
  std::vector<std::uint8_t> m_out;
  mutable std::size_t m_matchEnd = 0;
  bool m_inWord = false;
  bool m_quoted = false;
  bool m_plainOpeningQuote = false;
  int m_operands = 0;
  bool m_statementStart = true;
  bool m_rem = false;
  bool m_shortIfSeen = false;             // ELSE after a short IF on the line is the short ELSE
  std::size_t m_pendingIf = kNone;        // a long IF whose condition has not ended yet
  std::size_t m_plainSpaceAt = kNone;     // where the last plain space went in m_out
  std::vector<std::size_t> m_inserted;    // where each 0x0E form went in m_out, in order
  std::vector<std::size_t> m_parameters;  // those of DEF FN parameters
  std::size_t m_pieceStart = 0;
  std::vector<std::pair<std::size_t, std::size_t>> m_origins;
};

// The characters of one line's text (after the line number), or why it cannot be stored.
Outcome<std::vector<Char>> LineChars(std::string_view text, bool utf8, unsigned number) {
  std::vector<Char> chars;
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = static_cast<unsigned char>(text[i]);
    std::size_t taken = 1;
    if (utf8 && cp >= 0x80) {  // well-formed already: only the bits to gather
      taken = cp >= 0xF0 ? 4 : cp >= 0xE0 ? 3 : 2;
      cp &= 0x3Fu >> (taken - 1);
      for (std::size_t k = 1; k < taken; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (cp == '{') {
      const std::size_t close = text.find('}', i);
      if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
        const std::string n(text.substr(i + 1, close - i - 1));
        if (n.find_first_not_of("0123456789") == std::string::npos && std::stoul(n) <= 255) {
          chars.push_back({static_cast<std::uint8_t>(std::stoul(n)), true, i});
          i = close + 1;
          continue;
        }
      }
    }
    const std::size_t offset = i;
    i += taken;
    if (cp == kLatin1Pound) {
      chars.push_back({kSamPound, true, offset});
    } else if (cp == kLatin1Copyright) {
      chars.push_back({kSamCopyright, true, offset});
    } else if (cp == '`') {
      return Refuse(LineRefusal(number, "the SAM shows \"`\" as \"\xA3\"; type \"\xA3\" if that is what you mean"));
    } else if (cp < 0x20 || cp == 0x7F) {
      return Refuse(LineRefusal(number, "a control character (" + CharacterName(cp) + ") is in the text; write {" +
                                            std::to_string(cp) + "} for the byte " + std::to_string(cp)));
    } else if (cp > 0xFF) {
      return Refuse(LineRefusal(
          number, "the character " + CharacterName(cp) + " is not one a SAM can store; write {N} for the byte N"));
    } else {
      chars.push_back({static_cast<std::uint8_t>(cp), false, offset});
    }
  }
  return chars;
}

}  // namespace

std::array<std::uint8_t, 5> HiddenNumber(long double value, bool smallInteger) {
  if (smallInteger && value >= 0 && value <= 65'535 && value == std::floor(value)) {
    const auto n = static_cast<unsigned>(value);
    return {0x00, 0x00, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8), 0x00};
  }
  if (value == 0) return {0, 0, 0, 0, 0};
  int exponent = 0;
  long double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto bits = static_cast<std::uint64_t>(std::llround(std::ldexp(mantissa, 32)));
  if (bits >> 32) {  // rounded up to 1.0
    bits >>= 1;
    ++exponent;
  }
  if (exponent + 128 <= 0 || exponent + 128 > 255) return {0, 0, 0, 0, 0};
  const auto m = static_cast<std::uint32_t>(bits);
  const std::uint8_t sign = value < 0 ? 0x80 : 0x00;
  return {static_cast<std::uint8_t>(exponent + 128), static_cast<std::uint8_t>(((m >> 24) & 0x7F) | sign),
          static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
}

Outcome<BasicLineReading> ReadBasicLine(std::string_view latin1, unsigned number) {
  Outcome<std::vector<Char>> chars = LineChars(latin1, false, number);
  if (!chars) return Refuse(chars.Message());
  const std::vector<Char> in = *chars;
  LineTokenizer tokenizer(std::move(chars).Value(), number);
  Outcome<std::vector<std::uint8_t>> bytes = tokenizer.Run();
  BasicLineReading reading;
  reading.refused = !bytes;
  reading.bytes = bytes ? std::move(bytes).Value() : tokenizer.Partial();
  auto offset = [&in, &latin1](std::size_t c) { return c < in.size() ? in[c].offset : latin1.size(); };
  for (const auto& [first, last] : tokenizer.Origins()) reading.from.emplace_back(offset(first), offset(last));
  return reading;
}

Outcome<std::vector<std::uint8_t>> TokenizeBasic(std::string_view text) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool utf8 = IsValidUtf8(text);
  if (utf8 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::uint8_t> program;
  std::optional<unsigned> previous;
  std::size_t start = 0;
  std::size_t textLine = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++textLine;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) continue;
    if (!IsDigit(static_cast<std::uint8_t>(line[at]))) {
      const std::string shown(line.substr(at, 20));
      return Refuse("Text line " + std::to_string(textLine) + " has no line number: \"" +
                    (utf8 ? Utf8ToLatin1(shown) : shown) + "\"");
    }
    unsigned long number = 0;
    while (at < line.size() && IsDigit(static_cast<std::uint8_t>(line[at]))) {
      number = number * 10 + static_cast<unsigned>(line[at++] - '0');
      if (number > 99'999) break;
    }
    if (number > kLastLine)
      return Refuse("Line " + std::to_string(number) + ": line numbers go from 0 to " + std::to_string(kLastLine));
    if (previous && number <= *previous)
      return Refuse(LineRefusal(static_cast<unsigned>(number),
                                "comes after line " + std::to_string(*previous) + "; lines must go up"));
    // The editor drops one space after the line number, unless it is all the line holds.
    if (at < line.size() && line[at] == ' ' && at + 1 < line.size()) ++at;
    if (line.size() - at > kLongestLineText)
      return Refuse(LineRefusal(static_cast<unsigned>(number), "the line is too long for the SAM's editor"));
    Outcome<std::vector<Char>> chars = LineChars(line.substr(at), utf8, static_cast<unsigned>(number));
    if (!chars) return Refuse(chars.Message());
    Outcome<std::vector<std::uint8_t>> tokens =
        LineTokenizer(std::move(chars).Value(), static_cast<unsigned>(number)).Run();
    if (!tokens) return Refuse(tokens.Message());
    program.push_back(static_cast<std::uint8_t>(number >> 8));
    program.push_back(static_cast<std::uint8_t>(number & 0xFF));
    const std::size_t length = tokens->size() + 1;
    program.push_back(static_cast<std::uint8_t>(length & 0xFF));
    program.push_back(static_cast<std::uint8_t>(length >> 8));
    program.insert(program.end(), tokens->begin(), tokens->end());
    program.push_back(kEndOfLine);
    previous = static_cast<unsigned>(number);
  }
  program.push_back(0xFF);
  return program;
}

}  // namespace pk
