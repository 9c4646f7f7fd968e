#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view/compression.h"

// SAM BASIC programs (type 16) as text.
namespace pk {

inline constexpr int kTypeSamBasic = 16;

struct BasicListing {
  // One text per program line as the SAM's LIST prints it: the line number right-aligned in five
  // columns, a blank, then the line. 8-bit text: ASCII, 0xA9 for the SAM's copyright sign, and
  // "{N}" for each control code, operand and character without a glyph of its own.
  std::vector<std::string> lines;
  // Why the content is no (whole) program ("Not a valid SAM BASIC program: ..."); the lines
  // before the fault are still given. Empty when the program ends at its end marker.
  std::string problem;
  bool Valid() const { return problem.empty(); }
};

// Lists the program at the start of a BASIC file's content (the bytes extraction gives), line by
// line up to the 0xFF that ends it; the variables after it are not listed. Hidden number forms
// are skipped, keywords spelt out and spaced as the ROM spaces them. MasterBASIC's byte-run
// compression is expanded first. Never reads outside `content`.
BasicListing ListBasic(std::span<const std::uint8_t> content, Compression compression = Compression::None);

// The keyword of a one-byte token (0x85..0xFE) or of 0xFF followed by `code` (0x3B..0x83), or
// nullptr for a code that names none.
const char* BasicKeyword(std::uint8_t code);
const char* BasicFunction(std::uint8_t code);

}  // namespace pk
