#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef PLATTERKIN_FIXTURES
#error "PLATTERKIN_FIXTURES must name the folder of the real disk images"
#endif

namespace pk::test {

// The path of a file in tests/fixtures, as it is stored (maybe gzip-compressed).
inline std::string FixturePath(const std::string& storedName) {
  return std::string(PLATTERKIN_FIXTURES) + "/" + storedName;
}

// The bytes of a real disk image from tests/fixtures, by its name without ".gz": the stored
// file decompressed ("screens.sad" reads screens.sad.gz). Throws when it is missing.
inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
  const std::string path = FixturePath(name + ".gz");
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  int n = 0;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(in);
  if (n < 0) throw std::runtime_error("broken fixture " + path);
  return bytes;
}

}  // namespace pk::test
