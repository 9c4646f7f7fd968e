/*
 * Turns bytes into hex dump lines: an offset, the bytes as hex pairs, then the same bytes as text
 * with control bytes shown as dots. Empty content gives no lines.
 */
#include "samfs/hexview.h"

#include "samfs/text.h"

namespace pk {

std::vector<std::string> HexView(std::span<const std::uint8_t> content) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::size_t last = content.empty() ? 0 : content.size() - 1;
  // All lines share one offset width, set by the last byte's offset: 0xFFFFF fits five digits,
  // 0x100000 needs six. Stopping at 16 avoids a shift by 64 bits.
  int offsetDigits = 5;
  while (offsetDigits < 16 && (last >> (4 * offsetDigits)) != 0) ++offsetDigits;

  std::vector<std::string> lines;
  lines.reserve((content.size() + kHexViewBytesPerLine - 1) / kHexViewBytesPerLine);
  for (std::size_t at = 0; at < content.size(); at += kHexViewBytesPerLine) {
    std::string line(static_cast<std::size_t>(offsetDigits), '0');
    for (int d = 0; d < offsetDigits; ++d)
      line[static_cast<std::size_t>(offsetDigits - 1 - d)] = kDigits[(at >> (4 * d)) & 15];
    line += ' ';
    std::string text;
    for (std::size_t k = 0; k < kHexViewBytesPerLine; ++k) {
      if (k == 8) line += ' ';  // two groups of eight
      if (at + k < content.size()) {
        const std::uint8_t b = content[at + k];
        line += ' ';
        line += kDigits[b >> 4];
        line += kDigits[b & 15];
        text += IsControl(b) ? '.' : static_cast<char>(b);
      } else {
        // Blanks for missing bytes keep the text column of a short last line aligned.
        line += "   ";
      }
    }
    lines.push_back(line + "  " + text);
  }
  return lines;
}

}  // namespace pk
