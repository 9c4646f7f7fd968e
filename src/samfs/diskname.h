#pragma once

#include <string_view>

#include "base/outcome.h"
#include "samfs/document.h"

namespace pk {

// Rebuilds DiskName from entry 0 for the current DosFormat: empty when the disk has no name,
// else the 10 (B-DOS 16) raw name bytes, untrimmed. The directory scan calls it; so does every
// change of the name.
void RebuildDiskName(Document& doc);

// Longest disk name the flavour stores: 16 on B-DOS, 10 otherwise.
int DiskNameMaxLength(const Document& doc);

// Whether a disk of the flavour can take the typed name (8-bit bytes) and stay of its flavour.
// Outside B-DOS a first character of 0 or 0xFF marks a SAM-DOS disk, so such a name would not
// survive the next reading of the disk: refused, saying so.
Outcome<> CheckDiskNameKeepsFlavour(int dosFormat, std::string_view typed);

// Whether the typed name is one the disk will show: CheckDiskNameKeepsFlavour, and outside B-DOS
// no "*" first, which marks a MasterDOS disk without a name (the disk would show "Disk has no
// name"). What the front ends ask before they name a disk; the core's own routines store such a
// name as typed.
Outcome<> CheckDiskName(int dosFormat, std::string_view typed);

// Names the disk with the text as typed (8-bit bytes), cut or padded with blanks to
// DiskNameMaxLength. A SAM-DOS disk becomes MasterDOS without extra directory tracks (byte 255
// becomes 0). Writes only those bytes of entry 0, rebuilds DiskName and marks the document
// modified. A name CheckDiskNameKeepsFlavour refuses changes nothing.
Outcome<> ChangeDiskName(Document& doc, std::string_view typed);

}  // namespace pk
