#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "samfs/document.h"
#include "samfs/files.h"

namespace pk {

// Adds the PC file at the path. A file in the PC form that keeps a SAM file whole (EncodeSamFile,
// kSamFileSuffix) is restored as it was (AddSamFileCopy); any other file goes in as a SAM CODE
// file: reads it to its end (FileError on failure, nothing changed), names it after the last
// component of its display name (SamNameOfPcFile: cut to 10, "_" for characters the SAM cannot
// show; `nameNote` then says what it was stored as, in UTF-8) and stamps it with one reading of
// the local clock. Any kind of
// file is read, a pipe too; a file longer than any disk can hold is refused as soon as that is
// known, without reading on. Refuses as AddSamFile does.
Outcome<AddResult> SaveSamFile(Document& doc, const std::string& pcPath);

// The content and SAM name SaveSamFile takes from a PC file, for an add that converts or types
// the content first; and the date stamp, from one reading of the local clock.
std::vector<std::uint8_t> ReadPcFileContent(const std::string& pcPath);
std::string SamNameOf(const std::string& pcPath);
LocalTime StampNow();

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
