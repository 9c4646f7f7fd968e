#pragma once

#include <cstdint>
#include <vector>

#include "base/outcome.h"

namespace pk::cli {

// The content put writes for a PC file: a BASIC listing tokenized (a tokenized program as it
// stands), a PNG picture converted into a screen of the mode, anything else unchanged.
Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode);

}  // namespace pk::cli
