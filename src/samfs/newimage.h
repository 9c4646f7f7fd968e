#pragma once

#include <string_view>

#include "image/diskimage.h"
#include "samfs/document.h"

namespace pk {

// Fills the image with the bytes of an empty disk of the flavour (0 SAM-DOS, 1 MasterDOS,
// 2 B-DOS) named with the 8-bit text (cut to DiskNameLength, blank padded). SAM-DOS takes no
// name; an empty MasterDOS name writes the asterisk. Throws std::invalid_argument for another
// flavour or a name that DiskNameProblem refuses.
void WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name);

// Makes the document a new empty disk: writes its bytes, names it "Untitled.dsk" and marks it
// loaded, modified and untitled. The directory state is the caller's next scan.
void NewDiskImage(Document& doc, int dosFormat, std::string_view name);

}  // namespace pk
