#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// MasterBASIC can save a file compressed; the directory still gives the uncompressed length, and
// bits 2-3 of entry byte 220 say how it was packed.
namespace pk {

enum class Compression : int {
  None = 0,
  ByteRuns = 1,       // MasterBASIC save mode 2: runs of bytes, in blocks
  Unknown = 2,        // a value no known save mode writes
  ScreenNibbles = 3,  // MasterBASIC save mode 3: runs of 4-bit values, for screens
};

// The compression an entry's byte 220 names.
Compression CompressionOf(const std::uint8_t* entry);

// The largest content a SAM file can state (31 pages and 16,383 bytes), and so the most that
// expanding may produce.
inline constexpr std::size_t kMaxExpandedLength = 32 * 16384;

// Expands save-mode-2 data: blocks of (header length, escape byte, packed length, output length,
// header length - 5 spare bytes, packed data) until a header length of 0. Nothing when a block
// is damaged: it runs past the data, gives more or fewer bytes than its header says, or the whole
// would outgrow kMaxExpandedLength.
std::optional<std::vector<std::uint8_t>> ExpandByteRuns(std::span<const std::uint8_t> data);

// Expands save-mode-3 screen data: `displayBytes` bytes of display memory packed as 4-bit runs,
// followed (after any 0xFF padding) by the rest of the file as it was. Gives the display bytes
// with that rest appended, or nothing when the runs need more data than there is.
std::optional<std::vector<std::uint8_t>> ExpandScreenNibbles(std::span<const std::uint8_t> data,
                                                             std::size_t displayBytes);

}  // namespace pk
