#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "base/outcome.h"

namespace pk::test {

// What a request came to, as one comparable text: kDone, or the refusal's message.
inline constexpr char kDone[] = "done";

template <typename T>
std::string Verdict(const Outcome<T>& outcome) {
  return outcome ? kDone : outcome.Message();
}

// For setting a scene: the value of a request the scene relies on; a refusal means the scene
// itself is wrong, and throws with the core's message.
template <typename T>
T MustDo(Outcome<T> outcome) {
  if (!outcome) throw std::logic_error("refused: " + outcome.Message());
  if constexpr (!std::is_void_v<T>) return std::move(outcome).Value();
}

}  // namespace pk::test
