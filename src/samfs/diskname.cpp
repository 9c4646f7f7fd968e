/*
 * Reads, checks and writes the disk name held in directory entry 0. The name's first byte also
 * helps to tell the flavours apart, so ChangeDiskName checks the text before it writes anything,
 * then updates DosFormat and the bytes together and rebuilds DiskName from what was written.
 */
#include "samfs/diskname.h"

#include <algorithm>
#include <string>

#include "samfs/directory.h"
#include "samfs/direntry.h"

namespace pk {

void RebuildDiskName(Document& doc) {
  doc.DiskName.clear();
  if (!doc.ImageLoaded) return;
  const std::uint8_t* e0 = entry::At(doc, 0);
  if (doc.DosFormat == kSamDos || (doc.DosFormat == kMasterDos && e0[entry::kDiskNameHead] == '*')) return;
  const char* head = reinterpret_cast<const char*>(e0 + entry::kDiskNameHead);
  doc.DiskName.assign(head, entry::kDiskNameHeadLength);
  if (doc.DosFormat == kBDos)
    doc.DiskName.append(reinterpret_cast<const char*>(e0 + entry::kDiskNameTail), entry::kDiskNameTailLength);
}

int DiskNameMaxLength(const Document& doc) {
  return entry::DiskNameLength(doc.DosFormat);
}

Outcome<> CheckDiskNameKeepsFlavour(int dosFormat, std::string_view typed) {
  // An empty name passes because ChangeDiskName pads it with blanks, so the first byte stored is a
  // blank.
  if (dosFormat == kBDos || typed.empty()) return Done();
  // Plain char may be signed, and 0xFF would then compare as -1; hence the cast.
  const auto first = static_cast<std::uint8_t>(typed.front());
  if (first == 0xFF) return Refuse("A disk name cannot begin with \xFF: it marks a SAM-DOS disk.");
  if (first == 0) return Refuse("A disk name cannot begin with character 0: it marks a SAM-DOS disk.");
  return Done();
}

Outcome<> CheckDiskName(int dosFormat, std::string_view typed) {
  if (Outcome<> checked = CheckDiskNameKeepsFlavour(dosFormat, typed); !checked) return checked;
  if (dosFormat != kBDos && !typed.empty() && typed.front() == '*')
    return Refuse("A disk name cannot begin with *: it marks a MasterDOS disk without a name.");
  return Done();
}

Outcome<> ChangeDiskName(Document& doc, std::string_view typed) {
  if (Outcome<> checked = CheckDiskNameKeepsFlavour(doc.DosFormat, typed); !checked) return checked;
  const int length = DiskNameMaxLength(doc);
  std::string name(typed.substr(0, static_cast<std::size_t>(length)));
  // On B-DOS "GAMES" becomes 5 letters and 11 blanks: ten bytes go to the head, six to the tail.
  name.resize(static_cast<std::size_t>(length), ' ');
  std::uint8_t* e0 = entry::At(doc, 0);
  if (doc.DosFormat == kSamDos) {
    // SAM-DOS has no extra directory tracks: whatever byte 255 held must not turn data tracks
    // into directory at the next scan.
    doc.DosFormat = kMasterDos;
    e0[entry::kExtraDirTracks] = 0;
  }
  std::copy_n(name.begin(), entry::kDiskNameHeadLength, e0 + entry::kDiskNameHead);
  // The tail ends at byte 255, which MasterDOS reads as its extra track count, so other flavours
  // must not get one.
  if (doc.DosFormat == kBDos)
    std::copy_n(name.begin() + entry::kDiskNameHeadLength, entry::kDiskNameTailLength, e0 + entry::kDiskNameTail);
  // Needs the new DosFormat: under kSamDos it would leave DiskName empty.
  RebuildDiskName(doc);
  MarkModified(doc);
  AssertDirectoryStateMatchesScan(doc);
  return Done();
}

}  // namespace pk
