// libFuzzer target over the .samfile form: any bytes as one or more .samfile files, each restored
// onto an empty disk of a flavour the first byte picks. The directory state must stay what a scan
// builds, and a restored file's data must come back as the .samfile held it.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_require.h"
#include "samfs/directory.h"
#include "samfs/newimage.h"
#include "samfs/samfile.h"

using pk::fuzz::Require;

namespace {

// One empty disk of each flavour, made once; each input starts from a copy.
const pk::Document& Empty(int flavour) {
  static pk::Document* disks[3] = {};
  if (!disks[flavour]) {
    disks[flavour] = new pk::Document;
    Require(static_cast<bool>(pk::NewDiskImage(*disks[flavour], flavour, flavour == 0 ? "" : "FUZZ")), "a new disk");
  }
  return *disks[flavour];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static pk::Document& doc = *new pk::Document;
  const pk::Document& empty = Empty(data[0] % 3);
  std::copy_n(empty.DiskImage.data(), pk::kImageSize, doc.DiskImage.data());
  doc.ImageLoaded = true;
  pk::ScanDirectory(doc);

  const std::vector<pk::SamFileCopy> files = pk::DecodeSamFiles(std::span(data + 1, size - 1));
  for (const pk::SamFileCopy& file : files) {
    Require(pk::EncodeSamFile(file).size() == pk::kSamFileHeadSize + file.data.size(), "the form's length");
    const pk::Outcome<pk::AddResult> added = pk::AddSamFileCopy(doc, file);
    Require(static_cast<bool>(pk::DirectoryStateMatchesScan(doc, false)), "the state matches a scan");
    if (!added) continue;
    const pk::SamFileCopy back = pk::CopyOfSamFile(doc, doc.FileSlots[static_cast<std::size_t>(added->row)]);
    Require(back.data == file.data, "a restored file's data comes back whole");
  }
  return 0;
}
