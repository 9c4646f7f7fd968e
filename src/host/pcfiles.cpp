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
  const std::string name = Utf8ToLatin1(LastComponent(DisplayFileName(pcPath)));
  return AddSamFile(doc, content, name, LocalTime::From(LocalClock()));
}

std::vector<std::uint8_t> ReadPcFileContent(const std::string& pcPath) {
  return ReadFileUpTo(pcPath, kLongestContent);
}

std::string SamNameOf(const std::string& pcPath) {
  return Utf8ToLatin1(LastComponent(DisplayFileName(pcPath)));
}

LocalTime StampNow() {
  return LocalTime::From(LocalClock());
}

void ExtractToPcFile(const Document& doc, int slot, const std::string& pcPath) {
  WriteFileAtomically(pcPath, ExtractSamFile(doc, slot), Replace::Name);
}

}  // namespace pk
