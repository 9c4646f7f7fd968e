#include "samfs/newimage.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "samfs/direntry.h"
#include "samfs/summary.h"

namespace pk {

void WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name) {
  if (dosFormat < kSamDos || dosFormat > kBDos) throw std::invalid_argument("unknown directory flavour");
  if (dosFormat != kSamDos) {  // SAM-DOS takes no name
    if (std::string problem = DiskNameProblem(dosFormat, name); !problem.empty()) throw std::invalid_argument(problem);
  }
  std::fill_n(image.data(), kImageSize, 0);
  std::uint8_t* e0 = image.data();
  if (dosFormat == kSamDos) return;
  if (dosFormat == kMasterDos && name.empty()) {
    e0[entry::kDiskNameHead] = '*';  // a MasterDOS disk without a name
    return;
  }
  const auto length = static_cast<std::size_t>(entry::DiskNameLength(dosFormat));
  std::string padded(name.substr(0, length));
  padded.resize(length, ' ');
  std::copy_n(padded.begin(), entry::kDiskNameHeadLength, e0 + entry::kDiskNameHead);
  if (dosFormat == kBDos) {
    std::copy_n("BDOS", 4, e0 + entry::kBdosSignature);
    std::copy_n(padded.begin() + entry::kDiskNameHeadLength, entry::kDiskNameTailLength, e0 + entry::kDiskNameTail);
  }
}

void NewDiskImage(Document& doc, int dosFormat, std::string_view name) {
  WriteNewImage(doc.DiskImage, dosFormat, name);
  doc.DosFormat = dosFormat;
  doc.ImageFileName = "Untitled.dsk";
  doc.ImageLoaded = true;
  doc.ImageModified = true;
  doc.ImageUntitled = true;
}

}  // namespace pk
