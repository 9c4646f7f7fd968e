#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/outcome.h"

// SAM BASIC from text: a listing as ListBasic prints it (or as typed on a PC) made into the
// program bytes the SAM's ROM makes when the lines are typed in.
namespace pk {

// Tokenizes a listing: UTF-8 text (Latin-1 when it is not valid UTF-8), one numbered line per
// text line; blank lines are skipped. Keywords, any case, become tokens by the ROM's rules; each
// number gets its hidden 5-byte value; "{N}" is the byte N and the copyright sign 0x7F, as the
// listing shows them. Gives the program alone, ended by 0xFF. A line the ROM would not take is
// refused with its number and why: no line number, a number outside 1-65279, lines out of order,
// an unclosed string, a line too long, a character the SAM cannot store.
Outcome<std::vector<std::uint8_t>> TokenizeBasic(std::string_view text);

// One line's text after its number, Latin-1 as ListBasic prints it, read as TokenizeBasic reads
// it: the bytes between the line's length and its 0x0D (those made before a refusal), and for each the text [first,
// last) (byte offsets) of the keyword, name, number or character that made it. The listing checks with it that a line
// reads back, and finds where it did not.
struct BasicLineReading {
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::size_t, std::size_t>> from;
  bool refused = false;  // TokenizeBasic refuses the line where `bytes` end
};
Outcome<BasicLineReading> ReadBasicLine(std::string_view latin1, unsigned number);

// The hidden 5-byte form of a number: 00 00 lo hi 00 for an integer 0-65535 (unless
// `smallInteger` is false), the floating form otherwise (exponent + 0x80, then the mantissa,
// most significant byte first, its top bit the sign). Zero is all zeros either way.
std::array<std::uint8_t, 5> HiddenNumber(long double value, bool smallInteger = true);

}  // namespace pk
