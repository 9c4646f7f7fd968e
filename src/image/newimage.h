#pragma once

#include <string_view>

#include "image/diskimage.h"

namespace pk {

// Fills the image with the bytes of an empty disk of the flavour (0 SAM-DOS, 1 MasterDOS,
// 2 B-DOS) named with the 8-bit text (cut to 10 or 16 characters, blank padded). SAM-DOS takes no
// name; an empty MasterDOS name writes the asterisk. Throws std::invalid_argument for another flavour.
void WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name);

}  // namespace pk
