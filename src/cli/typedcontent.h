#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/outcome.h"
#include "view/screenconvert.h"

namespace pk::cli {

// The content put writes for a PC file: a BASIC listing tokenized (a tokenized program as it
// stands), a PNG picture converted into a screen as `screen` says, anything else unchanged.
Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic,
                                              const std::optional<ScreenOptions>& screen);
// The same with a picture converted into a screen of the mode, not fitted or dithered.
Outcome<std::vector<std::uint8_t>> ContentFor(std::vector<std::uint8_t> pcContent, bool basic, bool screen, int mode);

}  // namespace pk::cli
