#pragma once

#include <string>
#include <vector>

#include "base/outcome.h"
#include "image/imagefile.h"
#include "samfs/document.h"
#include "samfs/listing.h"

namespace pk {

// 0 SAM-DOS, 1 MasterDOS, 2 B-DOS, from entry 0: "BDOS" at bytes 232-235 is B-DOS; otherwise a
// byte 210 of 0 or 0xFF is SAM-DOS and anything else MasterDOS.
int DecideDosFormat(const Document& doc);
// Slots the scan may visit: 80, or on MasterDOS with n = min(ExtraDirTracks, 35) extra tracks
// 80 + 20 x n - 2 (the boot sector in track 4 holds no slots).
int DirectorySize(const Document& doc, int dosFormat);

// Empties the directory state (FileSlots, FileBroken, UsedSectors, CorruptedCount). With an image
// loaded, then decides DosFormat and DirEntryCount, walks the directory up to its end and lists
// every file: FileSlots, UsedSectors, and for each file its row, counting broken chains into
// CorruptedCount and FileBroken, and rebuilds DiskName. Gives the rows in listing order (row i
// shows FileSlots[i]).
// Work grows with the number of slots, not with the sector counts the entries claim.
std::vector<ListingRow> ScanDirectory(Document& doc);

// Asks `copy` for the bytes of the image that the scan, the listing rows, the summary, the boot
// report and the listing's JSON without hashes read, no more: the directory (as long as entry 0
// says it is), the boot sector, the link of every sector and the start of every listed file's
// first sector (its code signature). Reads what it has asked for already from doc.DiskImage, into
// which `copy` puts the bytes. A listing of an image of which only these are in place is the
// listing of the whole image.
void CopyListedBytes(const Document& doc, const CopyImageBytes& copy);

// The directory state a fresh scan of the document's image would build (DiskName left empty).
DirectoryState ScannedState(const Document& doc);

// Whether the directory state is what a fresh scan of the image would build; if not, the refusal
// names the first part that differs. File operations keep the state in step by hand; this is
// their check. The chain verdicts (FileBroken, CorruptedCount) are compared only on request: a
// file added into sectors that a broken file's chain runs through may change that file's verdict
// without a new scan.
Outcome<> DirectoryStateMatchesScan(const Document& doc, bool compareVerdicts);

// In debug builds, stops the program when the incremental state has left the scan's; nothing in
// release builds.
void AssertDirectoryStateMatchesScan(const Document& doc);

}  // namespace pk
