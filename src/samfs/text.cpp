/*
 * Converts text between UTF-8, 8-bit disk bytes and the SAM's own file-name characters, and
 * replaces or refuses what the target cannot hold. The loops that read UTF-8 share DecodeUtf8 and
 * move on by the count it returns, which is at least one, so they end on broken input too.
 * TypedFileName and SamNameOfPcFile both rely on SamNameByte, but the first refuses a character
 * where the second writes "_". No state is kept between calls.
 */
#include "samfs/text.h"

#include <cstdint>

namespace pk {

std::string TrimName(std::string_view name) {
  // Where char is signed, bytes from 0x80 up are negative and would be trimmed as blanks without
  // the cast.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t begin = 0, end = name.size();
  while (begin < end && isTrimmed(name[begin])) ++begin;
  while (end > begin && isTrimmed(name[end - 1])) --end;
  return std::string(name.substr(begin, end - begin));
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // 0xA3 becomes 0xC2 0xA3: the top two bits go into the first byte, the low six into the
      // second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Decodes one UTF-8 sequence at text[i]: gives the code point and how many bytes it took, or
// nothing for a broken sequence (then `taken` bytes, at least one, are skipped).
bool DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp, std::size_t& taken) {
  const auto c = static_cast<unsigned char>(text[i]);
  taken = 1;
  if (c < 0x80) {
    cp = c;
    return true;
  }
  // Length of the sequence and the smallest code point it may encode (overlong forms are broken).
  std::size_t extra = 0;
  std::uint32_t minimum = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F, minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, cp = c & 0x0F, minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  std::size_t got = 0;
  // Stops before the first byte that does not continue the sequence, so that byte is decoded next:
  // in E2 82 41 two bytes are skipped and "A" survives.
  while (got < extra && i + 1 + got < text.size() && (static_cast<unsigned char>(text[i + 1 + got]) & 0xC0) == 0x80) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + got]) & 0x3F);
    ++got;
  }
  taken = 1 + got;
  // E0 80 80 has its full length but gives 0, below the minimum of 0x800. On failure cp may hold a
  // partial value, so callers test the result first.
  return got == extra && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    std::size_t taken = 0;
    const bool valid = DecodeUtf8(utf8, i, cp, taken);
    out += (valid && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    i += taken;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    std::size_t taken = 0;
    if (!DecodeUtf8(text, i, cp, taken)) return false;
    i += taken;
  }
  return true;
}

std::string PrintableText(std::string_view bytes) {
  std::string clean(bytes);
  // Controls are replaced before the conversion, because UTF-8 itself uses bytes 0x80 to 0x9F:
  // 0xC0 becomes 0xC3 0x80.
  for (char& ch : clean) {
    if (IsControl(static_cast<unsigned char>(ch))) ch = '?';
  }
  return Latin1ToUtf8(clean);
}

namespace {

constexpr std::uint32_t kPound = 0xA3, kCopyright = 0xA9;
constexpr char kSamPound = 0x60, kSamCopyright = 0x7F;
constexpr std::size_t kNameLength = 10;

// The SAM byte for a code point, or -1 when the SAM shows no such character in a name.
int SamNameByte(std::uint32_t cp) {
  if (cp == kPound) return kSamPound;
  if (cp == kCopyright) return kSamCopyright;
  if (cp >= 0x20 && cp <= 0x7E && cp != '`') return static_cast<int>(cp);
  return -1;
}

std::string CodePointText(std::uint32_t cp) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Pads to four digits and grows when needed: 0xE9 gives U+00E9, 0x1F600 gives U+1F600.
  for (std::uint32_t v = cp; v != 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), kHex[v & 15]);
  return "U+" + digits;
}

}  // namespace

Outcome<std::string> TypedFileName(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    std::size_t taken = 0;
    if (!DecodeUtf8(utf8, i, cp, taken)) return Refuse("The name is not valid UTF-8 text.");
    i += taken;
    const int byte = SamNameByte(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else if (cp == '`') {
      return Refuse("The SAM shows \"`\" as \"\xA3\"; type \"\xA3\" if that is what you mean.");
    } else if (cp >= 0xA0 && cp <= 0xFF) {
      // Refusals are 8-bit text, so a character can be quoted only if it fits one printable byte;
      // others are named by code point alone.
      return Refuse("The SAM cannot show \"" + std::string(1, static_cast<char>(cp)) + "\" (" + CodePointText(cp) +
                    ") in a file name.");
    } else {
      return Refuse("The SAM cannot show the character " + CodePointText(cp) + " in a file name.");
    }
  }
  return out;
}

Outcome<std::string> GivenFileName(std::string_view utf8) {
  // Trimming before decoding cannot split a character, since every byte of a multi-byte sequence
  // is 0x80 or more.
  const std::string trimmed = TrimName(utf8);
  Outcome<std::string> stored = TypedFileName(trimmed);
  if (!stored) return stored;
  if (stored->empty()) return Refuse("A file needs a name.");
  // The stored form has one byte per character, so ten "£" fit although they take 20 bytes of
  // UTF-8.
  if (stored->size() > kNameLength)
    return Refuse("A SAM file name holds " + std::to_string(kNameLength) + " characters; \"" + Utf8ToLatin1(trimmed) +
                  "\" has " + std::to_string(stored->size()) + ".");
  return stored;
}

std::string FileNameForEditing(std::string_view bytes) {
  std::string latin1(bytes);
  for (char& c : latin1) {
    if (c == kSamPound)
      c = static_cast<char>(kPound);
    else if (c == kSamCopyright)
      c = static_cast<char>(kCopyright);
  }
  return Latin1ToUtf8(latin1);
}

std::string SamNameOfPcFile(std::string_view utf8) {
  std::string out;
  // The limit counts characters written, not bytes read, so the cut never falls inside a sequence.
  for (std::size_t i = 0; i < utf8.size() && out.size() < kNameLength;) {
    std::uint32_t cp = 0;
    std::size_t taken = 0;
    const bool valid = DecodeUtf8(utf8, i, cp, taken);
    i += taken;
    const int byte = valid ? SamNameByte(cp) : -1;
    out += byte >= 0 ? static_cast<char>(byte) : '_';
  }
  return out;
}

std::string PrintableHostText(std::string_view utf8) {
  std::string clean;
  clean.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    std::size_t taken = 0;
    const bool valid = DecodeUtf8(utf8, i, cp, taken);
    // The range test must come before the cast: U+0107 would narrow to 0x07 and pass for a control
    // character.
    if (valid && !(cp <= 0xFF && IsControl(static_cast<unsigned char>(cp)))) {
      clean.append(utf8.substr(i, taken));
    } else {
      clean += '?';
    }
    i += taken;
  }
  return clean;
}

std::string SafePcFileName(std::string_view samName) {
  std::string out(samName);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c) || c == '/' || c == '\\') ch = '_';
  }
  // Only the whole name matters here: "..a" stays, as without separators it is an ordinary name.
  if (out.empty() || out == "." || out == "..") out = "_";
  return out;
}

}  // namespace pk
