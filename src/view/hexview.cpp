/*
 * Builds a hex dump by making each line as blanks of its final length, then writing the offset,
 * hex digits and characters over fixed columns. The columns are worked out once from the largest
 * offset, so the lines of one call align.
 */
#include "view/hexview.h"

#include "samfs/text.h"

namespace pk {

std::vector<std::string> HexView(std::span<const std::uint8_t> content, std::uint64_t origin) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint64_t last = origin + (content.empty() ? 0 : content.size() - 1);
  // Grows past five digits only when the last offset needs it: 16 bytes from 0xFFFF8 end at
  // 0x100007, which takes six. The limit of 16 keeps the shift below 64 bits.
  std::size_t offsetDigits = 5;
  while (offsetDigits < 16 && (last >> (4 * offsetDigits)) != 0) ++offsetDigits;
  // offset, 2 blanks, 16 x " hh" with one more blank after the eighth, 2 blanks, 16 characters
  const std::size_t hexAt = offsetDigits + 1;
  const std::size_t textAt = hexAt + 16 * 3 + 1 + 2;

  std::vector<std::string> lines;
  lines.reserve((content.size() + kHexViewBytesPerLine - 1) / kHexViewBytesPerLine);
  for (std::size_t at = 0; at < content.size(); at += kHexViewBytesPerLine) {
    const std::size_t count = std::min<std::size_t>(kHexViewBytesPerLine, content.size() - at);
    // A short last line keeps its blanks where hex digits are lacking.
    std::string line(textAt + count, ' ');
    const std::uint64_t offset = origin + at;
    for (std::size_t d = 0; d < offsetDigits; ++d) line[offsetDigits - 1 - d] = kDigits[(offset >> (4 * d)) & 15];
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t b = content[at + k];
      const std::size_t h = hexAt + 1 + k * 3 + (k >= 8 ? 1 : 0);
      line[h] = kDigits[b >> 4];
      line[h + 1] = kDigits[b & 15];
      line[textAt + k] = IsControl(b) ? '.' : static_cast<char>(b);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace pk
