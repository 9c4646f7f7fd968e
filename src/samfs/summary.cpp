#include "samfs/summary.h"

#include <algorithm>
#include <cstdlib>

#include "samfs/directory.h"
#include "samfs/direntry.h"

namespace pk {

const std::array<const char*, 3> DosFormatNames = {"SAM-DOS", "MasterDOS", "B-DOS"};

void RebuildDiskName(Document& doc) {
  doc.DiskName.clear();
  const std::uint8_t* e0 = entry::At(doc, 0);
  if (doc.DosFormat == kSamDos || (doc.DosFormat == kMasterDos && e0[entry::kDiskNameHead] == '*')) return;
  const char* head = reinterpret_cast<const char*>(e0 + entry::kDiskNameHead);
  doc.DiskName.assign(head, entry::kDiskNameHeadLength);
  if (doc.DosFormat == kBDos)
    doc.DiskName.append(reinterpret_cast<const char*>(e0 + entry::kDiskNameTail), entry::kDiskNameTailLength);
}

StatusTexts UpdateStatusBar(Document& doc) {
  RebuildDiskName(doc);
  StatusTexts texts;
  texts[0] = std::string(DosFormatNames[std::clamp(doc.DosFormat, 0, 2)]) + " format";
  if (doc.DiskName.empty()) {
    texts[1] = "Disk has no name";
  } else {
    // The panel shows the name up to its first zero byte.
    texts[1] = "Disk name: " + doc.DiskName.substr(0, doc.DiskName.find('\0'));
  }
  texts[2] = std::to_string(doc.FileSlots.size()) + " Files";
  texts[3] = std::to_string(doc.CorruptedCount) + " Corrupted files";
  texts[4] = FreeSpaceText(kImageSectors - doc.UsedSectors - doc.DirEntryCount / 2);
  return texts;
}

std::string FreeSpaceText(int freeSectors) {
  const long magnitude = std::labs(static_cast<long>(freeSectors));
  return std::string(freeSectors < 0 ? "-" : "") + std::to_string(magnitude / 2) + (magnitude % 2 ? ".5" : ".0") +
         " K free";
}

int DiskNameMaxLength(const Document& doc) {
  return entry::DiskNameLength(doc.DosFormat);
}

std::string DiskNameProblem(int dosFormat, std::string_view typed) {
  if (dosFormat == kBDos || typed.empty()) return {};
  const auto first = static_cast<std::uint8_t>(typed.front());
  if (first == 0xFF) return "A disk name cannot begin with \xFF: it marks a SAM-DOS disk.";
  if (first == 0) return "A disk name cannot begin with character 0: it marks a SAM-DOS disk.";
  return {};
}

std::string ChangeDiskName(Document& doc, std::string_view typed) {
  if (std::string problem = DiskNameProblem(doc.DosFormat, typed); !problem.empty()) return problem;
  const int length = DiskNameMaxLength(doc);
  std::string name(typed.substr(0, static_cast<std::size_t>(length)));
  name.resize(static_cast<std::size_t>(length), ' ');
  std::uint8_t* e0 = entry::At(doc, 0);
  if (doc.DosFormat == kSamDos) {
    // SAM-DOS has no extra directory tracks: whatever byte 255 held must not turn data tracks
    // into directory at the next scan.
    doc.DosFormat = kMasterDos;
    e0[entry::kExtraDirTracks] = 0;
  }
  std::copy_n(name.begin(), entry::kDiskNameHeadLength, e0 + entry::kDiskNameHead);
  if (doc.DosFormat == kBDos)
    std::copy_n(name.begin() + entry::kDiskNameHeadLength, entry::kDiskNameTailLength, e0 + entry::kDiskNameTail);
  RebuildDiskName(doc);
  doc.ImageModified = true;
  AssertDirectoryStateMatchesScan(doc);
  return {};
}

}  // namespace pk
