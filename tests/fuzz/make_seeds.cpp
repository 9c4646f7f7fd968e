// Writes the seed corpus of each fuzz target into a folder of its name inside the folder given.
// image_fuzzer: for every base image (fuzz_bases.h), an input that only lists it and inputs that
// run each operation once on it; and inputs that read image files as they circulate (gzip, CPC
// DSK, whole and cut short). imagefile_fuzzer: the same files under their names. png_fuzzer:
// pictures of each form the viewer writes. samfile_fuzzer: .samfile files, alone and in a row.
// (basic_fuzzer's seeds are listings kept as text in tests/fuzz/seeds.)

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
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

void AppendBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (24 - 8 * i)));
}

void AppendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  AppendBE32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendBE32(png, static_cast<std::uint32_t>(crc32(0, &png[from], static_cast<uInt>(png.size() - from))));
}

// A PNG file of an 8 x 8 picture in a form our writer never makes (grey, grey with alpha, RGBA,
// 16-bit samples, palettes of 1 to 8 bits, Adam7 interlacing, tRNS transparency), every row
// under another of the five filters: the decoder's paths from the first input on.
std::vector<std::uint8_t> SmallPng(std::uint8_t colourType, std::uint8_t depth, bool interlaced, bool trns) {
  constexpr int kSide = 8;
  const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
  const int bits = channels * depth;
  struct Pass {
    int x, y, dx, dy;
  };
  const std::vector<Pass> passes = interlaced
                                       ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                       : std::vector<Pass>{{0, 0, 1, 1}};
  std::vector<std::uint8_t> raw;
  int row = 0;
  for (const Pass& pass : passes) {
    const int width = (kSide - pass.x + pass.dx - 1) / pass.dx;
    const int height = (kSide - pass.y + pass.dy - 1) / pass.dy;
    for (int y = 0; y < height; ++y, ++row) {
      raw.push_back(static_cast<std::uint8_t>(row % 5));
      for (int i = 0; i < (width * bits + 7) / 8; ++i) raw.push_back(static_cast<std::uint8_t>(row * 29 + i * 53));
    }
  }
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf length = static_cast<uLongf>(packed.size());
  if (compress2(packed.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib refused the seed picture");
  packed.resize(length);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  AppendBE32(header, kSide);
  AppendBE32(header, kSide);
  header.insert(header.end(), {depth, colourType, 0, 0, static_cast<std::uint8_t>(interlaced)});
  AppendChunk(png, "IHDR", header);
  if (colourType == 3) {
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < (1 << depth); ++i)
      palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13),
                                     static_cast<std::uint8_t>(255 - i)});
    AppendChunk(png, "PLTE", palette);
  }
  if (trns) {
    const std::vector<std::uint8_t> alpha = colourType == 3   ? std::vector<std::uint8_t>{0, 128, 255}
                                            : colourType == 0 ? std::vector<std::uint8_t>{0, 1}
                                                              : std::vector<std::uint8_t>{0, 1, 0, 2, 0, 3};
    AppendChunk(png, "tRNS", alpha);
  }
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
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

    struct Form {
      std::uint8_t colourType, depth;
      bool trns;
    };
    for (const Form form :
         {Form{0, 1, false}, Form{0, 2, false}, Form{0, 4, false}, Form{0, 8, true}, Form{0, 16, false},
          Form{2, 8, true}, Form{2, 16, false}, Form{3, 1, false}, Form{3, 2, true}, Form{3, 4, false},
          Form{3, 8, true}, Form{4, 8, false}, Form{4, 16, false}, Form{6, 8, false}, Form{6, 16, false}}) {
      for (const bool interlaced : {false, true}) {
        Write(root + "/png_fuzzer/type" + std::to_string(form.colourType) + "-" + std::to_string(form.depth) +
                  (form.trns ? "-trns" : "") + (interlaced ? "-adam7" : ""),
              SmallPng(form.colourType, form.depth, interlaced, form.trns));
      }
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
