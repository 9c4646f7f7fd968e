#pragma once

#include <array>
#include <string>

#include "samfs/document.h"

namespace pk {

extern const std::array<const char*, 3> DosFormatNames;

// The five status-bar texts, left to right (raw 8-bit bytes).
using StatusTexts = std::array<std::string, 5>;

// The five panel texts for the open image, from the directory state (DiskName included, which
// the scan and every change of the name keep up to date).
StatusTexts UpdateStatusBar(const Document& doc);
// The sectors free for files: those neither in the directory nor claimed by a listed file. A
// damaged directory may claim more than the disk has; less than nothing is never free.
int FreeSectors(const DirectoryState& doc);
// "780.0 K free", "-1.5 K free": half a kilobyte per sector, not clamped.
std::string FreeSpaceText(int freeSectors);

// One line for a directory that plainly is not a SAM directory: "This does not look like a SAM
// disk: 774 of 777 files are damaged" when at least kSuspectFiles files are listed and at least
// three in four of them are damaged; empty otherwise. A real disk with a bad track loses some
// files, not nearly all; random bytes or another system's disk make almost every slot a
// "file" with a chain that goes nowhere.
inline constexpr int kSuspectFiles = 8;
std::string NotSamDiskText(const DirectoryState& state);

}  // namespace pk
