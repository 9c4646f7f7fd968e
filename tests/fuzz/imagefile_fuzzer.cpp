// libFuzzer target over image files as they circulate: the input's first byte picks a name (its
// extension decides the kind, as for a file on the PC), the rest is the file. No base image is
// copied per input, and the seeds are small disks (a SAD file of a few tracks inflates to kilobytes),
// so that it runs fast; an accepted image is scanned and checked. A rejected file must leave the
// image as it was.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_require.h"
#include "image/imagefile.h"
#include "samfs/check.h"
#include "samfs/directory.h"

using pk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<const char*, 8> kNames = {"x.dsk",    "x.mgt",    "x.sad",    "x.dsk.gz",
                                                        "x.mgt.gz", "x.sad.gz", "x.img.gz", "x.img"};
  if (size < 1) return 0;
  static pk::Document& doc = *new pk::Document;
  static std::uint8_t mark = 0;
  const std::string name = kNames[data[0] % kNames.size()];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  // A rejection must leave the buffer untouched: two sample bytes carry a mark of this input.
  ++mark;
  doc.DiskImage[0] = mark;
  doc.DiskImage[pk::kImageSize - 1] = mark;
  const pk::LoadOutcome outcome = pk::DecodeImageFile(name, file, doc.DiskImage);
  if (!outcome) {
    Require(!outcome.Message().empty(), "a refusal says why");
    Require(doc.DiskImage[0] == mark && doc.DiskImage[pk::kImageSize - 1] == mark, "a rejected file changes nothing");
    return 0;
  }
  doc.ImageLoaded = true;
  pk::ScanDirectory(doc);
  static_cast<void>(pk::CheckDisk(doc));
  return 0;
}
