/*
 * Formats the figures of a scanned directory as display text and changes nothing in the document.
 * The free-space text is made in two steps: FreeSectors counts and stops at zero, then
 * FreeSpaceText formats, so the panel never shows a negative figure.
 */
#include "samfs/summary.h"

#include <algorithm>
#include <cstdlib>

#include "samfs/directory.h"
#include "samfs/direntry.h"

namespace pk {

const std::array<const char*, 3> DosFormatNames = {"SAM-DOS", "MasterDOS", "B-DOS"};

StatusTexts UpdateStatusBar(const Document& doc) {
  StatusTexts texts;
  // Clamping keeps the index inside the table: a DosFormat of 7 reads "B-DOS".
  texts[0] = std::string(DosFormatNames[std::clamp(doc.DosFormat, 0, 2)]) + " format";
  if (doc.DiskName.empty()) {
    texts[1] = "Disk has no name";
  } else {
    // The panel shows the name up to its first zero byte.
    texts[1] = "Disk name: " + doc.DiskName.substr(0, doc.DiskName.find('\0'));
  }
  texts[2] = std::to_string(doc.FileSlots.size()) + " Files";
  texts[3] = std::to_string(doc.CorruptedCount) + " Corrupted files";
  texts[4] = FreeSpaceText(FreeSectors(doc));
  return texts;
}

int FreeSectors(const DirectoryState& doc) {
  // Two directory entries share a sector, so 80 entries take 40.
  return std::max(0, kImageSectors - doc.UsedSectors - doc.DirEntryCount / 2);
}

std::string FreeSpaceText(int freeSectors) {
  const long magnitude = std::labs(static_cast<long>(freeSectors));
  // The sign is written separately because -1 / 2 is 0 and "-0.5" would lose its minus.
  return std::string(freeSectors < 0 ? "-" : "") + std::to_string(magnitude / 2) + (magnitude % 2 ? ".5" : ".0") +
         " K free";
}

std::string NotSamDiskText(const DirectoryState& state) {
  const auto files = static_cast<long>(state.FileSlots.size());
  const long damaged = state.CorruptedCount;
  // With 8 files, 6 damaged give 24 against 24 and are reported; 5 give 20 and are not.
  if (files < kSuspectFiles || damaged * 4 < files * 3) return {};
  return "This does not look like a SAM disk: " + std::to_string(damaged) + " of " + std::to_string(files) +
         " files are damaged";
}

}  // namespace pk
