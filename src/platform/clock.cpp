/*
 * Converts the current system time to local calendar fields in the caller's own copy.
 */
#include "platform/clock.h"

namespace pk {

std::tm LocalClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace pk
