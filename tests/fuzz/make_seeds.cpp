// Writes the seed corpus of the fuzzer into the folder given: for every base image (fuzz_bases.h),
// an input that only lists it and inputs that run each operation once on it.

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_bases.h"
#include "platform/fileio.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // After the base and the end of the pokes (0): an operation, a row (two bytes), its arguments.
  const std::vector<std::vector<std::uint8_t>> operations = {
      {},
      {0, 0, 0, 0x10, 0x20, 0, 4, 'S', 'E', 'E', 'D'},                       // add 4,096 bytes named SEED
      {1, 0, 0},                                                             // delete row 0
      {2, 0, 0, 5, ' ', 'N', 'E', 'W', ' '},                                 // rename row 0
      {3, 0, 0, 4, 'D', 'I', 'S', 'K'},                                      // name the disk
      {4, 1, 0},                                                             // extract row 1
      {5, 0, 0},                                                             // check
      {6, 0, 0},                                                             // PC names
      {7, 0, 0, 6, 0xC3, 0xA9, 0x1B, 0x07, 0xE2, 0x82},                      // text conversions
      {8, 0, 0},                                                             // view row 0
      {8, 1, 0},                                                             // view row 1
      {8, 5, 0},                                                             // view row 5
      {9, 0, 0, 0x00, 0x0A, 0x10, 0x00, 0xBB, 0x22, 'H', 0x22, 0x0D, 0xFF},  // raw bytes as screen and program
      {10, 0, 0},                                                            // texts of a name
  };
  try {
    const auto& bases = pk::fuzz::BaseImages();
    for (std::size_t b = 0; b < bases.size(); ++b) {
      for (std::size_t o = 0; o < operations.size(); ++o) {
        std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(b), 0};
        seed.insert(seed.end(), operations[o].begin(), operations[o].end());
        pk::WriteFileAtomically(folder + "/base" + std::to_string(b) + "-op" + std::to_string(o), seed,
                                pk::Replace::Name);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
