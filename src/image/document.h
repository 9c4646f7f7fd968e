#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/diskimage.h"

namespace pk {

// Directory flavours, the values of Document::DosFormat.
enum DosFormatValue : int { kSamDos = 0, kMasterDos = 1, kBDos = 2 };

// The one block of state of an open document: the image, the document flags and paths, and the
// directory state rebuilt by each scan. The desktop's main window owns one; the command-line tool
// makes one per image; tests make as many as they like. Core routines take it by reference.
struct Document {
  ImageBuffer DiskImage;  // allocated here, once; never copied

  bool ImageLoaded = false;    // DiskImage holds an image
  bool ImageModified = false;  // changes that no save has written yet
  bool ImageUntitled = false;  // no file of its own yet: saving first asks for a name
  std::string ImageFileName;   // where a save writes; the title shows its last component
  std::string OpenFileName;    // what a load reads; what the open dialog proposes

  // Directory state.
  int DosFormat = kSamDos;
  int DirEntryCount = 80;
  std::vector<std::uint16_t> FileSlots;  // slot of listing row i, ascending
  std::vector<bool> FileBroken;          // row i was counted into CorruptedCount when listed
  int UsedSectors = 0;                   // sum of SectorCount over the listed files
  int CorruptedCount = 0;
  std::string DiskName;  // rebuilt from entry 0 with the status texts; raw 8-bit bytes

  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
};

}  // namespace pk
