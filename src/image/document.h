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

}  // namespace pk
