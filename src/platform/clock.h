#pragma once

#include <ctime>

namespace pk {

// One reading of the host's local clock, as the calendar fields of std::tm.
std::tm LocalClock();

}  // namespace pk
