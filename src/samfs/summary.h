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
// Why a disk of the flavour cannot take the typed name (8-bit bytes), or empty when it can. Outside
// B-DOS a first character of 0 or 0xFF marks a SAM-DOS disk, so such a name would not survive
// the next reading of the disk.
std::string DiskNameProblem(int dosFormat, std::string_view typed);

// Names the disk with the text as typed (8-bit bytes), cut or padded with blanks to
// DiskNameMaxLength. A SAM-DOS disk becomes MasterDOS without extra directory tracks (byte 255
// becomes 0). Writes only those bytes of entry 0, rebuilds DiskName and sets ImageModified, and
// gives an empty text. A name DiskNameProblem refuses changes nothing and gives its problem.
std::string ChangeDiskName(Document& doc, std::string_view typed);

}  // namespace pk
