#include "samfs/text.h"

#include <cstdint>

namespace pk {

std::string TrimName(std::string_view name) {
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
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Length of the sequence and the smallest code point it may encode (overlong forms are broken).
    int extra = 0;
    std::uint32_t cp = 0, minimum = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, minimum = 0x10000;
    } else {
      out += '?';
      ++i;
      continue;
    }
    int taken = 0;
    while (taken < extra && i + 1 + taken < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + 1 + taken]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    const bool valid = taken == extra && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out += (valid && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    i += 1 + taken;
  }
  return out;
}

std::string SafePcFileName(std::string_view samName) {
  std::string out(samName);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control || c == '/' || c == '\\') ch = '_';
  }
  if (out.empty() || out == "." || out == "..") out = "_";
  return out;
}

}  // namespace pk
