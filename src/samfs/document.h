#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/document.h"

namespace pk {

// Directory flavours, the values of DirectoryState::DosFormat.
enum DosFormatValue : int { kSamDos = 0, kMasterDos = 1, kBDos = 2 };

// The directory half of an open document, rebuilt by each scan and kept in step by the file
// operations.
struct DirectoryState {
  int DosFormat = kSamDos;
  int DirEntryCount = 80;
  std::vector<std::uint16_t> FileSlots;  // slot of listing row i, ascending
  std::vector<bool> FileBroken;          // row i was counted into CorruptedCount when listed
  int UsedSectors = 0;                   // sum of SectorCount over the listed files
  int CorruptedCount = 0;
  std::string DiskName;  // rebuilt from entry 0 with the status texts; raw 8-bit bytes

  friend bool operator==(const DirectoryState&, const DirectoryState&) = default;
};

// The one block of state of an open document: the image with its flags and paths, and the
// directory state. The desktop's main window owns one; the command-line tool makes one per
// image; tests make as many as they like. Core routines take it (or the half they need) by
// reference.
struct Document : ImageDocument, DirectoryState {};

}  // namespace pk
