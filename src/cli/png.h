#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"
#include "view/screen.h"

namespace pk::cli {

// The picture as a PNG file's bytes: 8-bit RGB, no interlace, every row unfiltered, compressed
// with zlib.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// The picture in a PNG file's bytes: any colour type at 8 bits (palette and grey also at 1, 2
// and 4, 16 bits too), not interlaced; transparency is ignored. Refuses anything else with why.
Outcome<Picture> DecodePng(std::span<const std::uint8_t> png);

}  // namespace pk::cli
