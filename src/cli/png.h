#pragma once

#include <cstdint>
#include <vector>

#include "view/screen.h"

namespace pk::cli {

// The picture as a PNG file's bytes: 8-bit RGB, no interlace, every row unfiltered, compressed
// with zlib.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace pk::cli
