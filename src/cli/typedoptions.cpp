/*
 * Turns the text of command-line options into numbers and type codes. Each parser returns an
 * accepted value or ends the command through BadUsage with the text as it was typed, so callers
 * have no error value to check.
 */
#include "cli/typedoptions.h"

#include <algorithm>
#include <cctype>

namespace pk::cli {

std::uint32_t ParseNumber(const std::string& text, const char* option) {
  std::string digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits = digits.substr(2);
    base = 16;
  } else if (digits.starts_with("&")) {
    digits = digits.substr(1);
    base = 16;
  }
  // Eight digits at most keep the result within 32 bits, as ffffffff is the largest, and keep
  // stoul from throwing. Checking each character also turns away signs, blanks and trailing text
  // that stoul would accept.
  const bool valid = !digits.empty() && digits.size() <= 8 && std::all_of(digits.begin(), digits.end(), [&](char c) {
    // The character tests are undefined for negative values, which a plain char can hold, hence
    // the cast.
    return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                      : std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
  if (!valid)
    BadUsage(std::string(option) + " needs a number (decimal, or hexadecimal after 0x or &), not '" + text + "'");
  return static_cast<std::uint32_t>(std::stoul(digits, nullptr, base));
}

std::optional<std::uint32_t> ParseNumberOrNone(const std::string& text, const char* option) {
  if (text == "none") return std::nullopt;
  return ParseNumber(text, option);
}

int ParseType(const std::string& text) {
  std::string t;
  for (char c : text) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t == "BASIC" || t == "16") return kBasicFile;
  if (t == "NUMERIC-ARRAY" || t == "17") return kNumericArrayFile;
  if (t == "STRING-ARRAY" || t == "18") return kStringArrayFile;
  if (t == "CODE" || t == "19") return kCodeFile;
  if (t == "SCREEN$" || t == "SCREEN" || t == "20") return kScreenFile;
  BadUsage("--type takes BASIC, CODE, SCREEN$, NUMERIC-ARRAY or STRING-ARRAY (or 16-20), not '" + text + "'");
}

int ParseMode(const std::string& text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return text[0] - '0';
  BadUsage("--mode takes a screen mode, 1 to 4, not '" + text + "'");
}

}  // namespace pk::cli
