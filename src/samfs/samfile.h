#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "samfs/direntry.h"
#include "samfs/document.h"
#include "samfs/files.h"

namespace pk {

// A SAM file whole, as it can go from one disk to another: its directory entry and its data as
// its sectors hold it. Where it lay is not part of it: the entry's first sector and sector map
// (bytes 13-209) are zero, and a disk it is added to places it anew.
struct SamFileCopy {
  std::array<std::uint8_t, entry::kSize> entry{};
  // SectorCount x 510 bytes: the 9-byte file header, the content, and whatever the last sector
  // holds after it; zeros where a broken chain supplied nothing.
  std::vector<std::uint8_t> data;
  // How the file was damaged where it was copied from (ChainDamage), empty when it was sound. The
  // PC form does not keep it: a window passes it along beside the form.
  std::string damage;
};

// The file of `slot` of the scanned image, with its entry's fields and its data.
SamFileCopy CopyOfSamFile(const Document& doc, int slot);

// Adds the file where an add would place it (PlaceNewFile) with every field of its entry as the
// copy holds it: type byte and flags, name, sector count, the ZX and SAM header fields, the date
// stamp. In slot 0 the disk's own bytes of that entry stay as they are: the flavour marks (byte 210
// and the B-DOS signature) always, and on a MasterDOS or B-DOS disk its name and extra tracks. Refuses as AddSamFile
// does, and a copy whose data is not SectorCount x 510 bytes or whose type byte marks no file ("not a SAM file").
// A copy of a damaged file (its `damage` set) would look sound on the new disk, with zeros where
// its data is missing: it is refused, saying so, unless `evenDamaged`.
Outcome<AddResult> AddSamFileCopy(Document& doc, const SamFileCopy& file, bool evenDamaged = false);

// The PC form of a SAM file that keeps everything of it (name suffix kSamFileSuffix): the 8 bytes
// "SAMFILE" 0x1A, a version byte 1, the 256-byte entry as the copy holds it, then the data.
inline constexpr std::string_view kSamFileSuffix = ".samfile";
inline constexpr std::size_t kSamFileHeadSize = 9 + entry::kSize;
std::vector<std::uint8_t> EncodeSamFile(const SamFileCopy& file);
// Whether the bytes start as that form does (the 8-byte magic): such bytes are a SAM file to
// restore or refuse, never a plain file's content.
bool HasSamFileMagic(std::span<const std::uint8_t> bytes);
// The copy a PC file in that form holds. Refuses, saying why, bytes that are not exactly that form:
// another magic or version, an entry cut short, a type byte that names no kind of file, a sector
// count a disk cannot hold (none, or more than 1,560), data that is not SectorCount x 510 bytes, a
// length the sectors cannot hold (unless MasterBASIC packed the file).
Outcome<SamFileCopy> DecodeSamFile(std::span<const std::uint8_t> bytes);
// The same checks for a copy already in memory.
Outcome<> CheckSamFileCopy(const SamFileCopy& file);
// Several files in that form one after the other, as far as they are whole and in that form.
std::vector<SamFileCopy> DecodeSamFiles(std::span<const std::uint8_t> bytes);

}  // namespace pk
