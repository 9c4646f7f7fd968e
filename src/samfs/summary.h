#pragma once

#include <array>
#include <string>
#include <string_view>

#include "samfs/document.h"

namespace pk {

extern const std::array<const char*, 3> DosFormatNames;

// The five status-bar texts, left to right (raw 8-bit bytes).
using StatusTexts = std::array<std::string, 5>;

// Rebuilds DiskName from entry 0 for the current DosFormat: empty when the disk has no name,
// else the 10 (B-DOS 16) raw name bytes, untrimmed.
void RebuildDiskName(Document& doc);
// Rebuilds DiskName and gives the five panel texts for the open image.
StatusTexts UpdateStatusBar(Document& doc);
// "780.0 K free", "-1.5 K free": half a kilobyte per sector, not clamped.
std::string FreeSpaceText(int freeSectors);

// Longest disk name the flavour stores: 16 on B-DOS, 10 otherwise.
int DiskNameMaxLength(const Document& doc);
// Names the disk with the text as typed (8-bit bytes), cut or padded with blanks to
// DiskNameMaxLength.
// A SAM-DOS disk becomes MasterDOS. Writes only the name bytes of entry 0, rebuilds DiskName and
// sets ImageModified.
void ChangeDiskName(Document& doc, std::string_view typed);

}  // namespace pk
