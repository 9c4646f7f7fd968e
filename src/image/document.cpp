/*
 * Keeps an image document's flags and file name in step as it is opened, changed and saved. These
 * functions never touch the image bytes, so callers do that work themselves.
 */
#include "image/document.h"

#include <utility>

namespace pk {

void CloseImage(ImageDocument& doc) {
  doc.ImageLoaded = false;
  doc.ImageModified = false;
}

void MarkLoadedFromFile(ImageDocument& doc, std::string path) {
  doc.ImageLoaded = true;
  doc.ImageModified = false;
  doc.ImageUntitled = false;
  doc.ImageFileName = std::move(path);
}

void MarkNewDisk(ImageDocument& doc) {
  doc.ImageLoaded = true;
  // Counts as changed from the start, because no file holds this disk yet.
  doc.ImageModified = true;
  doc.ImageUntitled = true;
  doc.ImageFileName = "Untitled.dsk";
}

void MarkReadFromFloppy(ImageDocument& doc, std::string name) {
  doc.ImageLoaded = true;
  doc.ImageModified = true;
  doc.ImageUntitled = true;
  doc.ImageFileName = std::move(name);
}

void MarkModified(ImageDocument& doc) {
  doc.ImageModified = true;
}

void MarkBackAtSaved(ImageDocument& doc) {
  doc.ImageModified = false;
}

// ImageFileName is left alone, so it must already name the file written.
void MarkSaved(ImageDocument& doc) {
  doc.ImageModified = false;
  doc.ImageUntitled = false;
}

}  // namespace pk
