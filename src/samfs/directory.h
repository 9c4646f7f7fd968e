#pragma once

#include <vector>

#include "samfs/document.h"
#include "samfs/listing.h"

namespace pk {

// 0 SAM-DOS, 1 MasterDOS, 2 B-DOS, from entry 0.
int DecideDosFormat(const Document& doc);
// Slots the scan may visit: 80, or 80 + 20 x ExtraDirTracks on MasterDOS.
int DirectorySize(const Document& doc, int dosFormat);

// Empties the directory state (FileSlots, FileBroken, UsedSectors, CorruptedCount). With an image
// loaded, then decides DosFormat and DirEntryCount, walks the directory up to its end and lists
// every file: FileSlots, UsedSectors, and for each file its row, counting broken chains into
// CorruptedCount and FileBroken. Gives the rows in listing order (row i shows FileSlots[i]).
// Work grows with the number of slots, not with the sector counts the entries claim.
std::vector<ListingRow> ScanDirectory(Document& doc);

}  // namespace pk
