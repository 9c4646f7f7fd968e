/*
 * Lays out an empty disk of a chosen flavour: an image of zeros, with the disk's name and any
 * signature placed in the first directory entry.
 */
#include "samfs/newimage.h"

#include <algorithm>
#include <string>

#include "samfs/direntry.h"
#include "samfs/diskname.h"

namespace pk {

Outcome<> WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name) {
  if (dosFormat < kSamDos || dosFormat > kBDos)
    return Refuse("There is no directory flavour " + std::to_string(dosFormat) + ".");
  if (dosFormat != kSamDos) {  // SAM-DOS takes no name
    // Checked before the image is cleared, so that a refused name leaves the old contents intact.
    if (Outcome<> checked = CheckDiskNameKeepsFlavour(dosFormat, name); !checked) return checked;
  }
  std::fill_n(image.data(), kImageSize, 0);
  std::uint8_t* e0 = image.data();
  if (dosFormat == kSamDos) return Done();
  if (dosFormat == kMasterDos && name.empty()) {
    e0[entry::kDiskNameHead] = '*';  // a MasterDOS disk without a name
    return Done();
  }
  const auto length = static_cast<std::size_t>(entry::DiskNameLength(dosFormat));
  std::string padded(name.substr(0, length));
  // Padding to the full length lets the copies below take fixed counts, however short the name is.
  padded.resize(length, ' ');
  std::copy_n(padded.begin(), entry::kDiskNameHeadLength, e0 + entry::kDiskNameHead);
  if (dosFormat == kBDos) {
    std::copy_n("BDOS", 4, e0 + entry::kBdosSignature);
    // A B-DOS name is stored in two pieces, so its tail continues where the head stopped.
    std::copy_n(padded.begin() + entry::kDiskNameHeadLength, entry::kDiskNameTailLength, e0 + entry::kDiskNameTail);
  }
  return Done();
}

Outcome<> NewDiskImage(Document& doc, int dosFormat, std::string_view name) {
  if (Outcome<> written = WriteNewImage(doc.DiskImage, dosFormat, name); !written) return written;
  // Set only once the image is written, so a refusal leaves the document's flavour unchanged.
  doc.DosFormat = dosFormat;
  MarkNewDisk(doc);
  return Done();
}

}  // namespace pk
