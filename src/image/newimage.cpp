/*
 * Builds an empty disk by zeroing the whole image and then writing the name and signature fields
 * that the flavour calls for at its start.
 */
#include "image/newimage.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "image/document.h"
#include "samfs/direntry.h"

namespace pk {

void WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name) {
  // Checked before the fill, so a throw leaves the image untouched.
  if (dosFormat < kSamDos || dosFormat > kBDos) throw std::invalid_argument("unknown directory flavour");
  std::fill_n(image.data(), kImageSize, 0);
  std::uint8_t* e0 = image.data();
  if (dosFormat == kSamDos) return;
  if (dosFormat == kMasterDos && name.empty()) {
    e0[entry::kDiskNameHead] = '*';  // a MasterDOS disk without a name
    return;
  }
  // A 16-character B-DOS name is stored in two parts, 10 at the head field and 6 at the tail.
  std::string padded(name.substr(0, dosFormat == kBDos ? 16 : 10));
  padded.resize(dosFormat == kBDos ? 16 : 10, ' ');
  std::copy_n(padded.begin(), 10, e0 + entry::kDiskNameHead);
  if (dosFormat == kBDos) {
    std::copy_n("BDOS", 4, e0 + entry::kBdosSignature);
    std::copy_n(padded.begin() + 10, 6, e0 + entry::kDiskNameTail);
  }
}

}  // namespace pk
