/*
 * Turns a typed BASIC listing into the bytes of a stored program, in the layout ListBasic reads.
 * TokenizeBasic cuts the text into numbered lines and resolves `{N}` escapes, then hands each
 * line's characters to a LineTokenizer of its own. Its Run walks the characters once, replacing
 * keywords by codes and adding hidden values after numbers; a second pass over the output then
 * picks the short forms of IF and ELSE, which depend on the rest of the line. The first refusal
 * ends the whole conversion, and no partial program is returned.
 */
#include "view/basictokens.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "samfs/text.h"
#include "view/basic.h"

namespace pk {

namespace {

// 65279. The number is stored high byte first, and a high byte of 0xFF would read as the end of
// the program.
constexpr unsigned kLastLine = 0xFEFF;
constexpr std::size_t kLongestLine = 0x3F00;  // text and its 0x0D must stay below this
constexpr std::uint8_t kEndOfLine = 0x0D;
constexpr std::uint8_t kHiddenNumber = 0x0E;
constexpr std::uint8_t kFunctionPrefix = 0xFF;
constexpr std::uint8_t kRem = 0xB7;
constexpr std::uint8_t kThen = 0x8D;
constexpr std::uint8_t kLongIf = 0xD7, kShortIf = 0xD8, kLongElse = 0xD9, kShortElse = 0xDA;
constexpr std::uint8_t kPen = 0xA1;  // INK is stored as PEN
constexpr std::uint8_t kBinCode = 0x43;
constexpr std::uint8_t kFnCode = 0x42;
constexpr std::uint8_t kCopyright = 0x7F;
constexpr unsigned char kLatin1Copyright = 0xA9;
// What the ROM puts after a procedure call and an FN call; LOAD and RUN fill in the rest.
constexpr std::array<std::uint8_t, 6> kProcBuffer = {kHiddenNumber, 0xFD, 0xFD, 0xFD, 0x00, 0x00};
// Like a hidden number, each buffer is the 0x0E and five bytes, so ListLine and ShortenIfs step
// over all three alike.
constexpr std::array<std::uint8_t, 6> kFnBuffer = {kHiddenNumber, 0xFE, 0xFE, 0xFE, 0x00, 0x00};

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
bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

// One character of a line: its byte, and whether it came from a "{N}" escape (never a keyword).
struct Char {
  std::uint8_t byte;
  bool escaped;
};

std::string LineRefusal(unsigned number, const std::string& why) {
  return "Line " + std::to_string(number) + ": " + why;
}

class LineTokenizer {
 public:
  LineTokenizer(std::vector<Char> chars, unsigned number) : m_in(std::move(chars)), m_number(number) {}

  Outcome<std::vector<std::uint8_t>> Run() {
    bool quoted = false;
    // True where a statement may begin: at the start of the line and after ':', THEN or ELSE,
    // blanks included. A plain name there may be a procedure call.
    bool statementStart = true;
    while (m_at < m_in.size()) {
      const Char c = m_in[m_at];
      // Tested first, so that an escaped quote or colon is stored but neither ends a string nor
      // starts a statement.
      if (c.escaped) {
        Emit(c.byte);
        ++m_at;
        m_inWord = false;
        statementStart = false;
        continue;
      }
      if (quoted) {
        Emit(c.byte);
        ++m_at;
        if (c.byte == '"') quoted = false;
        continue;
      }
      if (c.byte == '"') {
        quoted = true;
        Emit(c.byte);
        ++m_at;
        m_inWord = false;
        statementStart = false;
        continue;
      }
      if (c.byte == ':') {
        Emit(c.byte);
        ++m_at;
        m_inWord = false;
        statementStart = true;
        continue;
      }
      // From 0x85 on such a byte would read back as a keyword or function. Inside quotes and after
      // REM it is stored as it stands.
      if (c.byte >= 0x80)
        return Refuse(LineRefusal(m_number, "the character " + std::to_string(c.byte) +
                                                " has no meaning outside quotes; write {N} for the byte N"));
      if (!m_inWord && (IsLetter(c.byte) || c.byte == '<' || c.byte == '>')) {
        if (const Keyword* k = Match()) {
          EmitKeyword(*k);
          // The rest is comment text: no keywords, no hidden values and no check for a closing
          // quote.
          if (k->prefix == 0 && k->code == kRem) {
            for (; m_at < m_in.size(); ++m_at) Emit(m_in[m_at].byte);
            break;
          }
          statementStart = k->prefix == 0 && (k->code == kThen || k->code == kLongElse);
          if (k->prefix == kFunctionPrefix && k->code == kFnCode) FnName();
          continue;
        }
        if (IsLetter(c.byte)) {
          const bool call = statementStart;
          Word();
          if (call && IsProcCall()) m_out.insert(m_out.end(), kProcBuffer.begin(), kProcBuffer.end());
          statementStart = false;
          continue;
        }
      }
      if (!m_inWord && (IsDigit(c.byte) || (c.byte == '.' && Next(1) && IsDigit(*Next(1))) ||
                        (c.byte == '&' && Next(1) && std::isxdigit(*Next(1))))) {
        Number();
        statementStart = false;
        continue;
      }
      Emit(c.byte);
      ++m_at;
      // Remembers that the last output byte is a typed blank. EmitKeyword may remove that one, but
      // not an escaped {32} or a number's last hidden byte that happens to be 0x20.
      if (c.byte == ' ') m_lastPlainSpace = m_out.size();
      m_inWord = m_inWord && (IsDigit(c.byte) || IsLetter(c.byte) || c.byte == '_');
      if (c.byte != ' ') statementStart = false;
    }
    if (quoted) return Refuse(LineRefusal(m_number, "a string has no closing quote"));
    ShortenIfs();
    return std::move(m_out);
  }

 private:
  const std::uint8_t* Next(std::size_t ahead) const {
    return m_at + ahead < m_in.size() && !m_in[m_at + ahead].escaped ? &m_in[m_at + ahead].byte : nullptr;
  }

  void Emit(std::uint8_t b) { m_out.push_back(b); }

  // The keyword at m_at by the ROM's rules: first in table order, any case, one space or none
  // between the words of a two-word keyword, and no letter, '_' or '$' after one that ends in a
  // letter.
  const Keyword* Match() const {
    for (const Keyword& k : Keywords()) {
      std::size_t j = m_at;
      bool ok = true;
      for (std::size_t i = 0; i < k.text.size() && ok; ++i) {
        const auto want = static_cast<std::uint8_t>(k.text[i]);
        if (want == ' ') {
          if (j < m_in.size() && !m_in[j].escaped && m_in[j].byte == ' ') ++j;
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
      // PRINTER is thus a name, not PRINT and ER, while GOTO10 still matches. Keywords ending in
      // '$' or a sign need no such gap.
      if (IsLetter(static_cast<std::uint8_t>(k.text.back())) && j < m_in.size() && !m_in[j].escaped) {
        const std::uint8_t after = m_in[j].byte;
        if (IsLetter(after) || after == '_' || after == '$') continue;
      }
      m_matchEnd = j;
      return &k;
    }
    return nullptr;
  }

  // ListLine puts blanks around a one-byte keyword by itself, so one typed blank on either side is
  // left out: in `1 TO 5` both go. A two-byte code loses just the blank after it.
  void EmitKeyword(const Keyword& k) {
    // A one-byte token takes the place of one space before it.
    if (k.prefix == 0 && !m_out.empty() && m_out.back() == ' ' && m_lastPlainSpace == m_out.size()) m_out.pop_back();
    if (k.prefix) m_out.push_back(k.prefix);
    m_out.push_back(k.code);
    m_at = m_matchEnd;
    if (m_at < m_in.size() && !m_in[m_at].escaped && m_in[m_at].byte == ' ') ++m_at;
    m_inWord = false;
    // Makes the next Number read binary: BIN 101 gets the hidden value 5.
    m_lastWasBin = k.prefix == kFunctionPrefix && k.code == kBinCode;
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
      Emit(m_in[m_at++].byte);
    }
    if (m_at < m_in.size() && !m_in[m_at].escaped && m_in[m_at].byte == '$') Emit(m_in[m_at++].byte);
    m_inWord = false;
  }

  // A statement that is only a name, maybe with arguments, calls a procedure.
  bool IsProcCall() const {
    std::size_t j = m_at;
    while (j < m_in.size() && !m_in[j].escaped && m_in[j].byte == ' ') ++j;
    if (j >= m_in.size()) return true;
    const std::uint8_t c = m_in[j].byte;
    if (m_in[j].escaped) return false;
    if (c == ':') return true;
    // A blank must part the name from its arguments: `box 5` is a call, but `box=5`, `box =5` and
    // `box (5)` are not.
    return j > m_at && c != '=' && c != '(';
  }

  void FnName() {
    while (m_at < m_in.size() && !m_in[m_at].escaped && m_in[m_at].byte == ' ') Emit(m_in[m_at++].byte);
    if (m_at >= m_in.size() || m_in[m_at].escaped || !IsLetter(m_in[m_at].byte)) return;
    while (m_at < m_in.size() && !m_in[m_at].escaped &&
           (IsLetter(m_in[m_at].byte) || m_in[m_at].byte == '_' || IsDigit(m_in[m_at].byte)))
      Emit(m_in[m_at++].byte);
    if (m_at < m_in.size() && !m_in[m_at].escaped && m_in[m_at].byte == '$') Emit(m_in[m_at++].byte);
    // `FN a(1)` so becomes FF 42, the letter `a`, this buffer, then `(` and the rest.
    m_out.insert(m_out.end(), kFnBuffer.begin(), kFnBuffer.end());
  }

  // A number as typed, then its hidden value.
  void Number() {
    std::string digits;
    long double value = 0;
    auto take = [&] { digits += static_cast<char>(m_in[m_at].byte), Emit(m_in[m_at++].byte); };
    auto here = [&](auto pred) { return m_at < m_in.size() && !m_in[m_at].escaped && pred(m_in[m_at].byte); };
    if (m_in[m_at].byte == '&') {
      // The & is stored but left out of `digits`, so &FF is read as hexadecimal FF, 255.
      Emit(m_in[m_at++].byte);
      while (here([](std::uint8_t b) { return std::isxdigit(b) != 0; })) take();
      value = static_cast<long double>(std::strtoull(digits.c_str(), nullptr, 16));
    } else if (m_lastWasBin) {
      while (here([](std::uint8_t b) { return b == '0' || b == '1'; })) take();
      value = static_cast<long double>(std::strtoull(digits.c_str(), nullptr, 2));
    } else {
      while (here(IsDigit)) take();
      if (here([](std::uint8_t b) { return b == '.'; })) {
        take();
        while (here(IsDigit)) take();
      }
      if (here([](std::uint8_t b) { return b == 'E' || b == 'e'; })) {
        const std::uint8_t* a = Next(1);
        const std::uint8_t* b = Next(2);
        // An E belongs to the number only when digits follow, as in 1e5 or 2E-3. In `5ELSE` it is
        // left for Run, which finds the keyword.
        if ((a && IsDigit(*a)) || (a && (*a == '+' || *a == '-') && b && IsDigit(*b))) {
          take();
          if (!IsDigit(m_in[m_at].byte)) take();
          while (here(IsDigit)) take();
        }
      }
      value = std::strtold(digits.c_str(), nullptr);
    }
    m_lastWasBin = false;
    // `10` becomes its two digits, then 0E 00 00 0A 00 00.
    const auto hidden = HiddenNumber(value);
    m_out.push_back(kHiddenNumber);
    m_out.insert(m_out.end(), hidden.begin(), hidden.end());
    m_inWord = false;
  }

  // The syntax check's short forms: IF with THEN after it on the line, and ELSE after such an IF.
  void ShortenIfs() {
    std::vector<std::size_t> ifs, elses, thens;
    bool quoted = false;
    for (std::size_t i = 0; i < m_out.size(); ++i) {
      const std::uint8_t b = m_out[i];
      if (b == kHiddenNumber) {
        // Number values can look like tokens: 215 is stored as 00 00 D7 00 00, and D7 is the long
        // IF. With the loop's own ++i this passes all six bytes.
        i += 5;
        continue;
      }
      if (b == '"') quoted = !quoted;
      // Text in quotes can hold the same bytes, such as 0xD7, the Latin-1 multiplication sign.
      if (quoted) continue;
      if (b == kFunctionPrefix) {
        ++i;
        continue;
      }
      if (b == kRem) break;
      if (b == kLongIf) ifs.push_back(i);
      if (b == kLongElse) elses.push_back(i);
      if (b == kThen) thens.push_back(i);
    }
    // Starts past the end, so that no ELSE is changed when no IF was. In `IF a THEN b: ELSE c` the
    // IF goes from D7 to D8 and the ELSE after it from D9 to DA.
    std::size_t firstShort = m_out.size();
    for (std::size_t at : ifs) {
      for (std::size_t t : thens)
        if (t > at) {
          m_out[at] = kShortIf;
          firstShort = std::min(firstShort, at);
          break;
        }
    }
    for (std::size_t at : elses)
      if (at > firstShort) m_out[at] = kShortElse;
  }

  std::vector<Char> m_in;
  unsigned m_number;
  std::size_t m_at = 0;
  std::vector<std::uint8_t> m_out;
  // Set by a successful Match and read by EmitKeyword, so no other Match may come between; mutable
  // because Match is const.
  mutable std::size_t m_matchEnd = 0;
  bool m_inWord = false;
  bool m_lastWasBin = false;
  std::size_t m_lastPlainSpace = static_cast<std::size_t>(-1);
};

// The text as 8-bit characters: UTF-8 decoded when valid, else taken as Latin-1.
std::string EightBit(std::string_view text, bool& unstorable) {
  unstorable = false;
  if (!IsValidUtf8(text)) return std::string(text);
  const std::string bytes = Utf8ToLatin1(text);
  // A character without a Latin-1 byte cannot come back the same: é survives the round trip, €
  // does not.
  unstorable = Latin1ToUtf8(bytes) != text;
  return bytes;
}

}  // namespace

// Whole numbers up to 65535 have a form of their own, low byte first: 1000 is 00 00 E8 03 00.
// Others are floating point: an exponent byte offset by 128, then four mantissa bytes, high byte
// first. 1.5 is 0.75 x 2^1, so the exponent byte is 81 and the mantissa C0000000; its top bit is
// set in every normalised mantissa and gives way to the sign, which makes 81 40 00 00 00.
std::array<std::uint8_t, 5> HiddenNumber(long double value) {
  if (value >= 0 && value <= 65'535 && value == std::floor(value)) {
    const auto n = static_cast<unsigned>(value);
    return {0x00, 0x00, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8), 0x00};
  }
  if (value == 0) return {0, 0, 0, 0, 0};
  int exponent = 0;
  long double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto bits = static_cast<std::uint64_t>(std::llround(std::ldexp(mantissa, 32)));
  if (bits >> 32) {  // rounded up to 1.0
    // Halving 2^32 gives 80000000, the mantissa 0.5, at the next higher exponent.
    bits >>= 1;
    ++exponent;
  }
  if (exponent + 128 <= 0 || exponent + 128 > 255) return {0, 0, 0, 0, 0};
  const auto m = static_cast<std::uint32_t>(bits);
  const std::uint8_t sign = value < 0 ? 0x80 : 0x00;
  return {static_cast<std::uint8_t>(exponent + 128), static_cast<std::uint8_t>(((m >> 24) & 0x7F) | sign),
          static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
}

Outcome<std::vector<std::uint8_t>> TokenizeBasic(std::string_view text) {
  bool unstorableText = false;
  const std::string bytes = EightBit(text, unstorableText);
  if (unstorableText) return Refuse("The text holds characters a SAM cannot store (beyond Latin-1).");
  std::vector<std::uint8_t> program;
  unsigned previous = 0;
  std::size_t start = 0;
  std::size_t textLine = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++textLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t at = line.find_first_not_of(' ');
    // Blank lines are passed over but counted, so messages name the right text line.
    if (at == std::string::npos) continue;
    if (!IsDigit(static_cast<std::uint8_t>(line[at])))
      return Refuse("Text line " + std::to_string(textLine) + " has no line number: \"" + line.substr(at, 20) + "\"");
    unsigned long number = 0;
    while (at < line.size() && IsDigit(static_cast<std::uint8_t>(line[at]))) {
      number = number * 10 + static_cast<unsigned>(line[at++] - '0');
      // Stops long before `number` could overflow; what was read is already above kLastLine and is
      // refused below.
      if (number > 99'999) break;
    }
    if (number == 0 || number > kLastLine)
      return Refuse("Line " + std::to_string(number) + ": line numbers go from 1 to " + std::to_string(kLastLine));
    if (number <= previous)
      return Refuse(LineRefusal(static_cast<unsigned>(number),
                                "comes after line " + std::to_string(previous) + "; lines must go up"));
    // The editor drops one space after the line number, unless it is all the line holds.
    if (at < line.size() && line[at] == ' ' && at + 1 < line.size()) ++at;
    std::vector<Char> chars;
    for (std::size_t i = at; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c == '{') {
        const std::size_t close = line.find('}', i);
        // One to three digits fit between the braces. {300}, {1234} and {} stay as typed.
        if (close != std::string::npos && close > i + 1 && close - i <= 4) {
          const std::string n = line.substr(i + 1, close - i - 1);
          if (n.find_first_not_of("0123456789") == std::string::npos && std::stoul(n) <= 255) {
            chars.push_back({static_cast<std::uint8_t>(std::stoul(n)), true});
            i = close;
            continue;
          }
        }
      }
      if (c == kLatin1Copyright) {
        chars.push_back({kCopyright, true});
        continue;
      }
      if (c < 0x20 || c == 0x7F)
        return Refuse(LineRefusal(static_cast<unsigned>(number), "a control character (" + std::to_string(c) +
                                                                     ") is in the text; write {N} for the byte N"));
      chars.push_back({c, false});
    }
    Outcome<std::vector<std::uint8_t>> tokens = LineTokenizer(std::move(chars), static_cast<unsigned>(number)).Run();
    if (!tokens) return Refuse(tokens.Message());
    if (tokens->size() + 1 >= kLongestLine)
      return Refuse(LineRefusal(static_cast<unsigned>(number), "the line is too long for the SAM's editor"));
    // The number goes high byte first, the length low byte first and with the 0x0D counted: `10
    // CLS` becomes 00 0A 02 00 9F 0D.
    program.push_back(static_cast<std::uint8_t>(number >> 8));
    program.push_back(static_cast<std::uint8_t>(number & 0xFF));
    const std::size_t length = tokens->size() + 1;
    program.push_back(static_cast<std::uint8_t>(length & 0xFF));
    program.push_back(static_cast<std::uint8_t>(length >> 8));
    program.insert(program.end(), tokens->begin(), tokens->end());
    program.push_back(kEndOfLine);
    previous = static_cast<unsigned>(number);
  }
  // Text without program lines still gives this one byte, which ListBasic takes as an empty
  // program.
  program.push_back(0xFF);
  return program;
}

}  // namespace pk
