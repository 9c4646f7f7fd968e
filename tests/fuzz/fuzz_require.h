#pragma once

#include <cstdio>
#include <cstdlib>

namespace pk::fuzz {

// Stops the run with the broken invariant's name, so that libFuzzer keeps the input.
inline void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace pk::fuzz
