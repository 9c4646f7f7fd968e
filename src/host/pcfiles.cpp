/*
 * Carries files between PC paths and an open document. Adding goes through AddPcFile and folds its
 * notes into one result; extracting writes a slot's content, or its whole encoded SAM file.
 * ExtractionTargets only works out paths and writes nothing.
 */
#include "host/pcfiles.h"

#include <vector>

#include "host/addpcfile.h"
#include "platform/clock.h"
#include "platform/displayname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "host/pcnames.h"
#include "samfs/direntry.h"
#include "samfs/samfile.h"
#include "samfs/text.h"

namespace pk {

Outcome<AddResult> SaveSamFile(Document& doc, const std::string& pcPath) {
  AddRequest request;
  request.pcPath = pcPath;
  Outcome<AddedPcFile> added = AddPcFile(doc, request);
  if (!added) return Refuse(added.Message());
  // The line break goes in only after earlier text, so the note never starts with an empty line.
  for (const std::string& note : added->notes)
    added->result.nameNote += (added->result.nameNote.empty() ? "" : "\n") + note;
  return std::move(added->result);
}

void ExtractToPcFile(const Document& doc, int slot, const std::string& pcPath, bool withHeader) {
  WriteFileAtomically(pcPath, withHeader ? EncodeSamFile(CopyOfSamFile(doc, slot)) : ExtractSamFile(doc, slot),
                      Replace::Name);
}

std::vector<std::string> ExtractionTargets(const Document& doc, const std::vector<int>& slots,
                                           const std::string& folder, std::string_view suffix) {
  // All names are gathered before any path is built, because duplicates are numbered across the
  // whole set: two files "GAME" with suffix ".bin" end in "GAME.bin" and "GAME_2.bin".
  std::vector<std::string> samNames;
  for (const int slot : slots) samNames.push_back(MakeListingRow(doc, slot).name);
  std::vector<std::string> targets;
  // Either slash counts as a separator already there; an empty folder leaves the bare name.
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  for (const std::string& name : UniquePcNames(samNames))
    targets.push_back(folder + (separated || folder.empty() ? "" : "/") + name + std::string(suffix));
  return targets;
}

}  // namespace pk
