/*
 * Deletes and renames listed files in place and decides which names may stand side by side on a
 * disk. Callers name a file by its listing row, which FileSlots turns into a slot and so into the
 * entry's bytes. Deletion has to bring the directory state into step by hand, while a rename
 * leaves it alone because it holds no file names. SameSamName is the one test of equality behind
 * the lookup, the search for a free name and the check before a rename.
 */
#include <string>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/text.h"

namespace pk {

namespace {

bool IsListedRow(const Document& doc, int row) {
  // The sign is tested first, as a negative row cast to size_t would become a huge index.
  return row >= 0 && static_cast<std::size_t>(row) < doc.FileSlots.size();
}

Refusal NoSuchRow(int row) {
  return Refuse("There is no file in row " + std::to_string(row) + " of the listing.");
}

}  // namespace

Outcome<> DeleteSamFile(Document& doc, int row) {
  if (!IsListedRow(doc, row)) return NoSuchRow(row);
  const int slot = doc.FileSlots[static_cast<std::size_t>(row)];
  std::uint8_t* e = entry::At(doc, slot);
  e[entry::kTypeByte] = 0;
  // An erased entry with a zero first name byte would end the directory and hide later files.
  if (e[entry::kFileName] == 0) e[entry::kFileName] = ' ';
  // The count can still be read here because erasing clears only the type byte and leaves the rest
  // of the entry in place.
  doc.UsedSectors -= static_cast<int>(entry::SectorCount(e));
  // Must come before the erasures below, after which this index belongs to the next file.
  if (doc.FileBroken[static_cast<std::size_t>(row)]) --doc.CorruptedCount;
  // FileSlots and FileBroken run in parallel, so both lose the same index. Rows after it move up
  // by one, and row numbers a caller kept for them are stale.
  doc.FileSlots.erase(doc.FileSlots.begin() + row);
  doc.FileBroken.erase(doc.FileBroken.begin() + row);
  MarkModified(doc);
  AssertDirectoryStateMatchesScan(doc);
  return Done();
}

std::string CurrentFileName(const Document& doc, int row) {
  const std::uint8_t* e = entry::At(doc, doc.FileSlots.at(static_cast<std::size_t>(row)));
  return TrimName(std::string_view(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength));
}

Outcome<std::string> RenameSamFile(Document& doc, int row, std::string_view typed) {
  if (!IsListedRow(doc, row)) return NoSuchRow(row);
  std::uint8_t* e = entry::At(doc, doc.FileSlots[static_cast<std::size_t>(row)]);
  // The name field holds ten characters; what is cut off may leave blanks to trim again.
  const std::string name = TrimName(TrimName(typed).substr(0, entry::kFileNameLength));
  // Checked before any byte is written, so a refusal leaves the entry as it was. The file's own
  // row is exempt, which lets a rename change only the letter case.
  if (Outcome<> fits = CheckNewFileName(doc, name, row); !fits) return Refuse(fits.Message());
  for (int i = 0; i < entry::kFileNameLength; ++i) {
    e[entry::kFileName + i] = i < static_cast<int>(name.size()) ? static_cast<std::uint8_t>(name[i]) : ' ';
  }
  MarkModified(doc);
  return name;
}

bool SameSamName(std::string_view a, std::string_view b) {
  // Missing characters count as blanks, so a trimmed name matches a padded field, and anything
  // past the tenth character is ignored.
  for (std::size_t i = 0; i < entry::kFileNameLength; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (((x ^ y) & 0xDF) != 0) return false;
  }
  return true;
}

int RowNamed(const Document& doc, std::string_view samName) {
  for (std::size_t row = 0; row < doc.FileSlots.size(); ++row) {
    if (SameSamName(CurrentFileName(doc, static_cast<int>(row)), samName)) return static_cast<int>(row);
  }
  return -1;
}

std::string FreeFileName(const Document& doc, std::string_view samName) {
  const std::string base = TrimName(samName.substr(0, entry::kFileNameLength));
  for (int n = 2; n < 1000; ++n) {
    const std::string suffix = std::to_string(n);
    // The base gives way to the number: at n = 10, "LONGERNAME" is cut to eight characters and
    // becomes "LONGERNA10". The search stops after 999.
    const std::string name = base.substr(0, entry::kFileNameLength - suffix.size()) + suffix;
    if (CheckNewFileName(doc, name, -1)) return name;
  }
  return {};
}

Outcome<> CheckNewFileName(const Document& doc, std::string_view samName, int exceptRow) {
  // Cut before both tests, so a name whose first ten characters are blank is refused whatever
  // follows them.
  const std::string_view name = samName.substr(0, entry::kFileNameLength);
  if (TrimName(name).empty()) return Refuse("A file needs a name; blanks alone are no name.");
  for (std::size_t row = 0; row < doc.FileSlots.size(); ++row) {
    if (static_cast<int>(row) == exceptRow) continue;
    const std::uint8_t* e = entry::At(doc, doc.FileSlots[row]);
    const std::string_view other(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength);
    if (SameSamName(name, other))
      return Refuse("There is a file named \"" + TrimName(other) + "\" already (file " +
                    std::to_string(doc.FileSlots[row] + 1) +
                    "); the SAM does not tell names apart by letter case and would load only one of them.");
  }
  return Done();
}

}  // namespace pk
