#include <stdexcept>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/text.h"

namespace pk {

namespace {
int SlotOfRow(const Document& doc, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= doc.FileSlots.size())
    throw std::out_of_range("no listing row " + std::to_string(row));
  return doc.FileSlots[static_cast<std::size_t>(row)];
}
}  // namespace

void DeleteSamFile(Document& doc, int row) {
  const int slot = SlotOfRow(doc, row);
  std::uint8_t* e = entry::At(doc, slot);
  e[entry::kTypeByte] = 0;
  // An erased entry with a zero first name byte would end the directory and hide later files.
  if (e[entry::kFileName] == 0) e[entry::kFileName] = ' ';
  doc.UsedSectors -= static_cast<int>(entry::SectorCount(e));
  if (doc.FileBroken[static_cast<std::size_t>(row)]) --doc.CorruptedCount;
  doc.FileSlots.erase(doc.FileSlots.begin() + row);
  doc.FileBroken.erase(doc.FileBroken.begin() + row);
  doc.ImageModified = true;
  AssertDirectoryStateMatchesScan(doc);
}

std::string CurrentFileName(const Document& doc, int row) {
  const std::uint8_t* e = entry::At(doc, SlotOfRow(doc, row));
  return TrimName(std::string_view(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength));
}

std::string RenameSamFile(Document& doc, int row, std::string_view typed) {
  std::uint8_t* e = entry::At(doc, SlotOfRow(doc, row));
  // The name field holds ten characters; what is cut off may leave blanks to trim again.
  const std::string name = TrimName(TrimName(typed).substr(0, entry::kFileNameLength));
  for (int i = 0; i < entry::kFileNameLength; ++i) {
    e[entry::kFileName + i] = i < static_cast<int>(name.size()) ? static_cast<std::uint8_t>(name[i]) : ' ';
  }
  doc.ImageModified = true;
  return name;
}

}  // namespace pk
