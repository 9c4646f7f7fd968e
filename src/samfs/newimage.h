#pragma once

#include <string_view>

#include "base/outcome.h"
#include "image/diskimage.h"
#include "samfs/document.h"

namespace pk {

// Fills the image with the bytes of an empty disk of the flavour (0 SAM-DOS, 1 MasterDOS,
// 2 B-DOS) named with the 8-bit text (cut to DiskNameLength, blank padded). SAM-DOS takes no
// name; an empty MasterDOS name writes the asterisk. Refuses another flavour, and a name that
// CheckDiskNameKeepsFlavour refuses, leaving the image as it was.
Outcome<> WriteNewImage(ImageBuffer& image, int dosFormat, std::string_view name);

// Makes the document a new empty disk (MarkNewDisk): writes its bytes, names it "Untitled.dsk" and
// marks it loaded, modified and untitled. The directory state is the caller's next scan. Refuses
// as WriteNewImage does, changing nothing.
Outcome<> NewDiskImage(Document& doc, int dosFormat, std::string_view name);

}  // namespace pk
