#include "host/pcfiles.h"

#include <vector>

#include "platform/clock.h"
#include "platform/displayname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "samfs/direntry.h"
#include "samfs/text.h"

namespace pk {

namespace {
// The longest content a file can have: every data sector of an empty disk, less the file header.
constexpr std::size_t kLongestContent =
    static_cast<std::size_t>(entry::kDataSectors) * entry::kSectorData - entry::kFileHeaderSize;
}  // namespace

Outcome<AddResult> SaveSamFile(Document& doc, const std::string& pcPath) {
  // One byte more than fits is enough for the add to refuse the file the way it refuses any
  // file too big (after a free slot was sought), however long the file really is.
  const std::vector<std::uint8_t> content = ReadFileUpTo(pcPath, kLongestContent);
  const std::string pcName(LastComponent(DisplayFileName(pcPath)));
  const std::string name = SamNameOfPcFile(pcName);
  Outcome<AddResult> added = AddSamFile(doc, content, name, LocalTime::From(LocalClock()));
  const std::string stored = FileNameForEditing(name);
  if (added && stored != pcName) {
    const std::string shown = "\"" + FileNameForEditing(TrimName(name)) + "\"";
    added->nameNote = pcName.starts_with(stored)
                          ? "shortened to " + shown + " (a SAM file name holds 10 characters)"
                          : "stored as " + shown +
                                " (a SAM file name holds 10 characters: printable ASCII, \xC2\xA3 and \xC2\xA9; "
                                "others become _)";
  }
  return added;
}

std::vector<std::uint8_t> ReadPcFileContent(const std::string& pcPath) {
  return ReadFileUpTo(pcPath, kLongestContent);
}

std::string SamNameOf(const std::string& pcPath) {
  return SamNameOfPcFile(std::string(LastComponent(DisplayFileName(pcPath))));
}

LocalTime StampNow() {
  return LocalTime::From(LocalClock());
}

void ExtractToPcFile(const Document& doc, int slot, const std::string& pcPath) {
  WriteFileAtomically(pcPath, ExtractSamFile(doc, slot), Replace::Name);
}

}  // namespace pk
