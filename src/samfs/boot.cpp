/*
 * Makes a disk image bootable and tells what booting it would do. Both jobs rest on the same two
 * facts: the signature in track 4 sector 1 and the listed file whose data starts there.
 * MakeBootable goes through its refusals first and hands over to AddTypedFileAt when none applies,
 * while BootReport and AutoRunWarning read the document and build text. Files are found through
 * doc.FileSlots, so the answers are only as current as that list.
 */
#include "samfs/boot.h"

#include <algorithm>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/newfile.h"
#include "samfs/text.h"
#include "samfs/typedfile.h"

namespace pk {

namespace {

constexpr std::uint8_t kSignature[4] = {'B', 'O', 'O', 'T' | 0x80};
// The ROM compares each byte with bits 5 and 7 masked off.
constexpr std::uint8_t kSignatureMask = 0x5F;

// The XOR leaves the bits that differ and the mask drops bits 5 and 7, so 0x54, 0x74 and 0xD4 all
// match the last byte. No length is passed: the caller must have four bytes at p.
bool SignatureAt(const std::uint8_t* p) {
  for (int i = 0; i < 4; ++i)
    if (((p[i] ^ kSignature[i]) & kSignatureMask) != 0) return false;
  return true;
}

std::string NameOf(const std::uint8_t* e) {
  return DirEntry::Read(e).TrimmedName();
}

// Slots count from 0 in the code and from 1 in messages.
std::string SlotText(int slot) {
  return "slot " + std::to_string(slot + 1);
}

// The listed file whose sector map marks map bit k, or -1.
int OwnerOf(const Document& doc, int k) {
  for (const int slot : doc.FileSlots)
    if (entry::MapBit(entry::At(doc, slot), k)) return slot;
  return -1;
}

// The listed file whose data starts at track 4 sector 1, or -1.
int BootSlot(const Document& doc) {
  for (const int slot : doc.FileSlots) {
    const SectorAddress first = entry::FirstSector(entry::At(doc, slot));
    if (first.track == kBootSector.track && first.sector == kBootSector.sector) return slot;
  }
  return -1;
}

std::string WhatRuns(const DirEntry& e) {
  const std::string name = e.TrimmedName();
  if (e.type == kCodeFile) {
    if (!e.exec)
      return "loads " + name + " (CODE at " + std::to_string(e.load) +
             ") but runs nothing: it has no execution address";
    return "runs " + name + " (CODE at " + std::to_string(*e.exec) + ")";
  }
  if (e.type == kBasicFile) {
    if (!e.autorunLine) return "loads " + name + " (BASIC) but runs nothing: it has no auto-run line";
    return "runs " + name + " (BASIC from line " + std::to_string(*e.autorunLine) + ")";
  }
  if (e.type == kScreenFile) return "shows " + name + " (SCREEN$)";
  return "loads " + name;
}

}  // namespace

bool HasBootSignature(std::span<const std::uint8_t> dosContent) {
  // Needs 247 + 4 = 251 bytes; the size test comes first, so shorter or empty content is turned
  // down before a byte is read.
  return dosContent.size() >= kBootSignatureOffset + 4 && SignatureAt(dosContent.data() + kBootSignatureOffset);
}

Outcome<AddResult> MakeBootable(Document& doc, std::span<const std::uint8_t> dosContent, std::string_view samName,
                                const LocalTime& when) {
  if (!HasBootSignature(dosContent))
    return Refuse(
        "This is not a DOS the SAM can boot: it has no \"BOOT\" at bytes 247-250, so the ROM would stop with "
        "\"No DOS\". Choose the DOS file itself (such as samdos2 or MasterDOS).");
  const std::uint8_t* bootSector = doc.DiskImage.data() + SectorOffset(kBootSector);
  // Byte 256 of the sector is content byte 247 behind the 9-byte header. Both tests are needed: a
  // listed file may start here without being a DOS, and a signature left in a sector that no
  // listed file starts at does not stop a new DOS.
  if (const int owner = BootSlot(doc); owner >= 0 && SignatureAt(bootSector + 256))
    return Refuse("The disk boots already: \"" + NameOf(entry::At(doc, owner)) + "\" in " + SlotText(owner) +
                  " is its DOS.");
  if (!entry::IsFree(entry::At(doc, 0)))
    return Refuse("The DOS must be the first file in the directory, and " + SlotText(0) + " holds \"" +
                  NameOf(entry::At(doc, 0)) +
                  "\". Make the disk bootable first on a new disk, or move the files to another disk first.");
  const int sectors = static_cast<int>(entry::SectorsFor(dosContent.size()));
  const int needed = kDosMustBeContiguous ? sectors : 1;
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  // Map bit 0 is track 4 sector 1, so counting k upwards follows the run of sectors the DOS will
  // occupy.
  for (int k = 0; k < needed; ++k) {
    const SectorAddress a = entry::MapSectorAddress(k);
    const std::string where = "track " + std::to_string(a.track) + " sector " + std::to_string(a.sector);
    const std::string run =
        "The DOS loads from track 4 sector 1 on, " + std::to_string(sectors) + " sectors one after the other, ";
    // A directory longer than the standard one reaches into the data sectors, so a sector can be
    // taken without a file's map marking it.
    if (directory.Contains(k))
      return Refuse(run + "but " + where + " holds directory entries on this disk. Use a new disk.");
    if (const int owner = OwnerOf(doc, k); owner >= 0)
      return Refuse(run + "but \"" + NameOf(entry::At(doc, owner)) + "\" uses " + where +
                    ". Use a new disk, or move that file to another disk first.");
  }
  FileSpec spec;
  spec.type = kCodeFile;
  // The document is first changed here, after the refusals above have had their chance to return.
  return AddTypedFileAt(doc, dosContent, samName, spec, when, newfile::Where{true});
}

int FirstAutoFile(const Document& doc, int before) {
  for (const int slot : doc.FileSlots) {
    // FileSlots ascends, so no later file can qualify. The limit itself is excluded: a file's own
    // slot as limit finds only files ahead of it.
    if (slot >= before) break;
    if (IsAutoName(DirEntry::Read(entry::At(doc, slot)).name)) return slot;
  }
  return -1;
}

std::string AutoRunWarning(const Document& doc, int row) {
  // The row indexes the listing, not the directory: with files in slots 0, 2 and 5, row 1 means
  // slot 2.
  if (row < 0 || static_cast<std::size_t>(row) >= doc.FileSlots.size()) return {};
  const int slot = doc.FileSlots[static_cast<std::size_t>(row)];
  const DirEntry e = DirEntry::Read(entry::At(doc, slot));
  if (!e.IsAuto()) return {};
  if (const int other = FirstAutoFile(doc, slot); other >= 0)
    return "\"" + NameOf(entry::At(doc, other)) + "\" in " + SlotText(other) +
           " comes first: the DOS runs it instead of \"" + e.TrimmedName() + "\".";
  if (e.type == kCodeFile && !e.exec)
    return "\"" + e.TrimmedName() + "\" has no execution address: after booting the DOS only loads it.";
  if (e.type == kBasicFile && !e.autorunLine)
    return "\"" + e.TrimmedName() + "\" has no auto-run line: after booting the DOS only loads it.";
  return {};
}

std::string BootReport(const Document& doc) {
  const std::uint8_t* bootSector = doc.DiskImage.data() + SectorOffset(kBootSector);
  if (!SignatureAt(bootSector + 256)) return "not bootable: track 4 sector 1 holds no DOS (no \"BOOT\" signature)";
  // Without a listed owner this is -1: no entry gives a sector count to follow, so the damage and
  // second-sector tests are skipped and the signature alone decides.
  const int dos = BootSlot(doc);
  // The ROM loads the DOS along its chain: a damaged DOS file does not boot the disk.
  if (const std::string damage = dos >= 0 ? ChainDamage(doc, dos) : std::string(); !damage.empty())
    return "not bootable: the DOS file \"" + NameOf(entry::At(doc, dos)) + "\" in " + SlotText(dos) + " is damaged (" +
           damage + ")";
  std::string text =
      dos >= 0 ? "bootable: DOS in " + SlotText(dos) : "bootable: DOS in track 4 sector 1, in no listed file";
  if (dos >= 0 && kDosMustBeContiguous) {
    const std::uint8_t* e = entry::At(doc, dos);
    const SectorAddress next{bootSector[entry::kLinkTrack], bootSector[entry::kLinkSector]};
    if (entry::SectorCount(e) > 1 && !(next.track == 4 && next.sector == 2))
      text += " (its second sector is not track 4 sector 2, so SAMDOS would not load)";
  }
  if (const int first = FirstAutoFile(doc); first >= 0)
    return text + "; " + WhatRuns(DirEntry::Read(entry::At(doc, first)));
  return text + "; runs nothing by itself: no file's name starts with AUTO";
}

}  // namespace pk
