#include "host/pcfiles.h"

#include <vector>

#include "platform/clock.h"
#include "platform/displayname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "host/pcnames.h"
#include "samfs/direntry.h"
#include "samfs/samfile.h"
#include "samfs/text.h"

namespace pk {

namespace {
// The longest content a file can have: every data sector of an empty disk, less the file header.
constexpr std::size_t kLongestContent =
    static_cast<std::size_t>(entry::kDataSectors) * entry::kSectorData - entry::kFileHeaderSize;
// The longest PC form of a whole SAM file that a disk can take.
constexpr std::size_t kLongestSamFile =
    kSamFileHeadSize + static_cast<std::size_t>(entry::kDataSectors) * entry::kSectorData;
static_assert(kLongestSamFile > kLongestContent);
}  // namespace

Outcome<AddResult> SaveSamFile(Document& doc, const std::string& pcPath) {
  // One byte more than fits is enough for the add to refuse the file the way it refuses any
  // file too big (after a free slot was sought), however long the file really is.
  const std::vector<std::uint8_t> content = ReadFileUpTo(pcPath, kLongestSamFile);
  if (const std::optional<SamFileCopy> copy = DecodeSamFile(content)) return AddSamFileCopy(doc, *copy);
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

void ExtractToPcFile(const Document& doc, int slot, const std::string& pcPath, bool withHeader) {
  WriteFileAtomically(pcPath, withHeader ? EncodeSamFile(CopyOfSamFile(doc, slot)) : ExtractSamFile(doc, slot),
                      Replace::Name);
}

std::vector<std::string> ExtractionTargets(const Document& doc, const std::vector<int>& slots,
                                           const std::string& folder, std::string_view suffix) {
  std::vector<std::string> samNames;
  for (const int slot : slots) samNames.push_back(MakeListingRow(doc, slot).name);
  std::vector<std::string> targets;
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  for (const std::string& name : UniquePcNames(samNames))
    targets.push_back(folder + (separated || folder.empty() ? "" : "/") + name + std::string(suffix));
  return targets;
}

}  // namespace pk
