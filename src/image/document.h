#pragma once

#include <string>

#include "image/diskimage.h"

namespace pk {

// The image half of an open document: the image and the document flags and paths. It is one
// part of the single state block (pk::Document in samfs/document.h) that the window owns and
// passes by reference; these members keep the program's own names, hence PascalCase.
struct ImageDocument {
  ImageBuffer DiskImage;  // allocated here, once; never copied

  bool ImageLoaded = false;    // DiskImage holds an image
  bool ImageModified = false;  // changes that no save has written yet
  bool ImageUntitled = false;  // no file of its own yet: saving first asks for a name
  std::string ImageFileName;   // where a save writes; the title shows its last component
  std::string OpenFileName;    // what a load reads; what the open dialog proposes

  ImageDocument() = default;
  ImageDocument(const ImageDocument&) = delete;
  ImageDocument& operator=(const ImageDocument&) = delete;
};

// The document's life as named changes of its flags and paths. The core and the commands make
// them; display code only reads the flags.

// No image any more (a load or a floppy read starts here, and a rejected one ends here):
// ImageLoaded and ImageModified false; the paths keep their values.
void CloseImage(ImageDocument& doc);
// Read from the image file `path`: loaded, unchanged, with a file of its own under that name.
void MarkLoadedFromFile(ImageDocument& doc, std::string path);
// A new empty disk made in memory: loaded, changed, without a file, named "Untitled.dsk".
void MarkNewDisk(ImageDocument& doc);
// Read from a floppy: loaded, changed, without a file, proposed for saving as `name`.
void MarkReadFromFloppy(ImageDocument& doc, std::string name);
// The image's bytes have changed since the last save.
void MarkModified(ImageDocument& doc);
// The image's bytes are again those of its file (its changes were undone): unchanged.
void MarkBackAtSaved(ImageDocument& doc);
// Written whole to ImageFileName, which is now its file.
void MarkSaved(ImageDocument& doc);

}  // namespace pk
