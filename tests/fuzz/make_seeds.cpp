// Writes the seed corpus of each fuzz target into a folder of its name inside the folder given.
// image_fuzzer: for every base image (fuzz_bases.h), an input that only lists it and inputs that
// run each operation once on it; and inputs that read image files as they circulate (gzip, CPC
// DSK, whole and cut short). imagefile_fuzzer: the same files under their names. png_fuzzer:
// pictures of each form the viewer writes. samfile_fuzzer: .samfile files, alone and in a row.
// (basic_fuzzer's seeds are listings kept as text in tests/fuzz/seeds.)

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz_bases.h"
#include "image/gzip.h"
#include "image/imagefile.h"
#include "platform/fileio.h"
#include "samfs/samfile.h"
#include "support/cpcdskbuilder.h"
#include "support/outcomes.h"
#include "view/png.h"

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
  const std::string root = argv[1];
  const std::string folder = root + "/image_fuzzer";
  for (const char* target : {"image_fuzzer", "imagefile_fuzzer", "png_fuzzer", "samfile_fuzzer"})
    std::filesystem::create_directories(root + "/" + target);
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
    // imagefile_fuzzer starts from files that stay small when read (a whole disk inflates to
    // 819,200 bytes, which would cost most of each run): the EDSK file cut short, as x.dsk.
    std::vector<std::uint8_t> cut = {0};
    cut.insert(cut.end(), edsk.begin(), edsk.begin() + 4'000);
    Write(root + "/imagefile_fuzzer/edsk-cut", cut);

    // SAD files of one side of 4 tracks and of two sides of 5, plain and compressed: the directory
    // of a disk, and the small file's first sectors, in a few kilobytes.
    for (const auto [sides, tracks] : {std::pair{1, 4}, std::pair{2, 5}}) {
      std::vector<std::uint8_t> small(pk::kSadHeader.begin(), pk::kSadHeader.end());
      small[18] = static_cast<std::uint8_t>(sides);
      small[19] = static_cast<std::uint8_t>(tracks);
      for (int side = 0; side < sides; ++side) {
        const auto from = image.subspan(static_cast<std::size_t>(side) * pk::kSideSize,
                                        static_cast<std::size_t>(tracks) * pk::kTrackSize);
        small.insert(small.end(), from.begin(), from.end());
      }
      const std::string name = "/imagefile_fuzzer/sad-" + std::to_string(sides) + "x" + std::to_string(tracks);
      std::vector<std::uint8_t> plain = {2};  // x.sad
      plain.insert(plain.end(), small.begin(), small.end());
      Write(root + name, plain);
      std::vector<std::uint8_t> packed = {5};  // x.sad.gz
      const auto gz = Gzip(small);
      packed.insert(packed.end(), gz.begin(), gz.end());
      Write(root + name + ".gz", packed);
    }

    // Pictures of 2, 100 and 300 colours: a 4-bit palette, an 8-bit palette, RGB.
    for (const int colours : {2, 100, 300}) {
      pk::Picture picture;
      picture.width = 20;
      picture.height = 16;
      for (int i = 0; i < picture.width * picture.height; ++i) {
        const int c = i % colours;
        picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(c * 37), static_cast<std::uint8_t>(c / 7 * 50),
                                               static_cast<std::uint8_t>(c & 0xF0)});
      }
      Write(root + "/png_fuzzer/colours" + std::to_string(colours), pk::EncodePng(picture));
    }

    // The small file alone on each flavour, and twice in a row.
    const std::vector<std::uint8_t> samfile = pk::EncodeSamFile(pk::CopyOfSamFile(doc, doc.FileSlots.front()));
    for (std::uint8_t flavour = 0; flavour < 3; ++flavour) {
      std::vector<std::uint8_t> seed = {flavour};
      seed.insert(seed.end(), samfile.begin(), samfile.end());
      Write(root + "/samfile_fuzzer/one-" + std::to_string(flavour), seed);
      seed.insert(seed.end(), samfile.begin(), samfile.end());
      Write(root + "/samfile_fuzzer/two-" + std::to_string(flavour), seed);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
