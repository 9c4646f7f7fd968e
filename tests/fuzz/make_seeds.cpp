// Writes the seed corpus of the fuzzer into the folder given: for every base image (fuzz_bases.h),
// an input that only lists it and inputs that run each operation once on it; and inputs that read
// image files as they circulate (gzip, CPC DSK, whole and cut short).

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fuzz_bases.h"
#include "image/gzip.h"
#include "image/imagefile.h"
#include "platform/fileio.h"
#include "support/cpcdskbuilder.h"
#include "support/outcomes.h"

namespace {

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  pk::WriteFileAtomically(path, bytes, pk::Replace::Name);
}

std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& bytes) {
  const std::span<const std::uint8_t> pieces[] = {bytes};
  return pk::gzip::Compress(pieces);
}

// The raw (DSK) file of a side-major image: tracks of both sides in turn.
std::vector<std::uint8_t> RawLayout(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out;
  for (int k = 0; k < 160; ++k) {
    const auto track =
        image.subspan(static_cast<std::size_t>((k % 2) * pk::kSideSize + (k / 2) * pk::kTrackSize), pk::kTrackSize);
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

}  // namespace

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
      {11, 0, 0},                                                            // texts of a name
  };
  try {
    const auto& bases = pk::fuzz::BaseImages();
    for (std::size_t b = 0; b < bases.size(); ++b) {
      for (std::size_t o = 0; o < operations.size(); ++o) {
        std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(b), 0};
        seed.insert(seed.end(), operations[o].begin(), operations[o].end());
        Write(folder + "/base" + std::to_string(b) + "-op" + std::to_string(o), seed);
      }
    }

    // Image files as they circulate, read by operation 10 under the name its multiple of 12 picks
    // (0 ".dsk", 1 ".sad", 3 ".dsk.gz"): a small disk, so that its files stay short.
    pk::Document doc;
    pk::test::NewImage(doc, pk::kMasterDos, "PACKED");
    pk::ScanDirectory(doc);
    pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(600, 7), "SMALL", {1, 2, 2003, 4, 5}));
    const std::span<const std::uint8_t> image(doc.DiskImage.data(), pk::kImageSize);
    std::vector<std::uint8_t> sad(pk::kSadHeader.begin(), pk::kSadHeader.end());
    sad.insert(sad.end(), image.begin(), image.end());
    const std::vector<std::uint8_t> edsk = pk::test::BuildCpcDsk(image);
    const std::vector<std::pair<std::string, std::pair<std::uint8_t, std::vector<std::uint8_t>>>> files = {
        {"gzip-raw", {10 + 12 * 3, Gzip(RawLayout(image))}},
        {"gzip-sad", {10 + 12 * 1, Gzip(sad)}},
        {"gzip-edsk", {10, Gzip(edsk)}},
        {"gzip-standard-dsk", {10, Gzip(pk::test::BuildCpcDsk(image, {false, 80, 2, {}}))}},
        {"edsk-cut", {10, std::vector<std::uint8_t>(edsk.begin(), edsk.begin() + 4'000)}},
    };
    for (const auto& [name, input] : files) {
      std::vector<std::uint8_t> seed = {0, 0, input.first, 0, 0};
      seed.insert(seed.end(), input.second.begin(), input.second.end());
      Write(folder + "/" + name, seed);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
