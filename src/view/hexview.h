#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pk {

inline constexpr int kHexViewBytesPerLine = 16;

// Any content as lines of bytes: the offset in hex (at least five digits), the 16 bytes in hex,
// then the same bytes as 8-bit text (Latin-1) with a dot for each control character. The last
// line is padded so that its text lines up with the others. No lines for no bytes. The offsets
// count from `origin`: a CODE file shows the addresses its bytes load at.
std::vector<std::string> HexView(std::span<const std::uint8_t> content, std::uint64_t origin = 0);

}  // namespace pk
