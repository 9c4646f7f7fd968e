#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "samfs/document.h"
#include "samfs/files.h"

namespace pk {

// The plain add of the PC file at the path (AddPcFile with a plain request): the file as a SAM
// CODE file named after the PC file, or the SAM file a .samfile keeps. `nameNote` gives the notes
// (UTF-8), one per line.
Outcome<AddResult> SaveSamFile(Document& doc, const std::string& pcPath);

// Writes the content of the file in `slot` (ExtractSamFile) to the PC file at the path, which it
// replaces atomically. Nothing is written through a link: a symbolic link at the path is replaced
// by the file, and a file with other hard links gets a name of its own, so an extraction changes
// only the one name it was given. Throws FileError.
// With `withHeader`, the PC file keeps the whole SAM file: EncodeSamFile(CopyOfSamFile).
void ExtractToPcFile(const Document& doc, int slot, const std::string& pcPath, bool withHeader = false);

// The PC paths under which the files of `slots` are extracted together into `folder`: each name
// made safe and the set unique as UniquePcNames makes them, with `suffix` after each.
std::vector<std::string> ExtractionTargets(const Document& doc, const std::vector<int>& slots,
                                           const std::string& folder, std::string_view suffix = {});

}  // namespace pk
