#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "samfs/document.h"
#include "samfs/listing.h"

namespace pk {

// --- Names ------------------------------------------------------------------------------------

// True when the DOS takes two 10-byte name fields for one name: it compares them byte by byte with
// bit 5 ignored, so letter case does not count (and a blank matches a zero byte).
bool SameSamName(std::string_view a, std::string_view b);
// Refuses a file name (8-bit bytes, cut to 10 and blank-padded as stored) that is empty or blank,
// or that the DOS takes for the name of another listed file; `exceptRow` is the row being renamed
// (-1 for none).
Outcome<> CheckNewFileName(const Document& doc, std::string_view samName, int exceptRow);
// The row of the listed file the DOS takes `samName` for (SameSamName), or -1.
int RowNamed(const Document& doc, std::string_view samName);
// A name beside `samName` (8-bit bytes) that no listed file has, for keeping both of two files of
// one name: the name with 2, 3, ... at its end, cut so that the whole stays within ten
// characters ("GAME" -> "GAME2", "LONGERNAME" -> "LONGERNAM2"). Empty when no such name is free.
std::string FreeFileName(const Document& doc, std::string_view samName);

// --- Adding -----------------------------------------------------------------------------------

// Why an add is refused: no free slot, or not enough free sectors.
inline constexpr char kDirectoryFull[] = "Directory Full";
inline constexpr char kNotEnoughSpace[] = "Not enough free space on disk";

// What an add did.
struct AddResult {
  int row = -1;  // listing index where the new file went (FileSlots order)
  ListingRow listing;
  // The file went into the slot that ended the directory and entries after it came to light: the
  // directory state was built again by a scan, and `rows` is the whole new listing.
  bool relisted = false;
  std::vector<ListingRow> rows;
  // Set by callers that derive the name: how the name given was changed to fit (UTF-8), or empty.
  std::string nameNote;
};

// Where a new file of some sectors goes, as every add places it: the first free slot and the
// lowest free data sectors (never MasterDOS extra directory sectors), in map order.
struct Placement {
  int slot = -1;
  std::vector<SectorAddress> sectors;
  std::array<std::uint8_t, 195> map{};  // the sector map of `sectors`
  bool revealsEntries = false;  // the slot ended the directory and files after it come to light
};
// Finds the place for a file of `sectorsNeeded` sectors; refuses kDirectoryFull or
// kNotEnoughSpace. With `bootSector`, the place a boot DOS needs: slot 0 and the sectors from
// track 4 sector 1 on, one after the other, or a refusal that they are taken. Changes nothing.
Outcome<Placement> PlaceNewFile(const Document& doc, std::uint64_t sectorsNeeded, bool bootSector = false);
// After the entry, the sectors and the chain of a placed file were written: marks the document
// modified and brings the directory state and the listing up to date, as AddSamFile reports them.
AddResult ListNewFile(Document& doc, const Placement& place);

// A local date and time for a date stamp, read once from the host's clock by the caller.
struct LocalTime {
  int day = 1, month = 1, year = 2000, hour = 0, minute = 0;
  static LocalTime From(const std::tm& local);
};

// Adds the content as a SAM CODE file under the 8-bit name (cut or blank-padded to 10) into the
// first free slot and the lowest free data sectors, never a sector of MasterDOS extra directory
// tracks. On success writes entry, header and chain, inserts the slot into FileSlots (and
// FileBroken) at its ascending place, adds to UsedSectors, sets ImageModified and gives the new
// row; a full directory (kDirectoryFull), a full disk (kNotEnoughSpace; when the files' sector
// counts leave room but their maps do not, it says how many sectors the maps mark beyond them) and
// a name CheckNewFileName refuses are refused and change nothing.
// The stamp is `when`, taken from one clock reading.
// A file added into the slot that ends the directory makes the entries after it part of the
// directory again: their maps and chains are kept off like any file's, and the directory state is
// rebuilt by a scan (`relisted`, with the whole listing in `rows`).
Outcome<AddResult> AddSamFile(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                              const LocalTime& when);

// --- Extracting -------------------------------------------------------------------------------

// The content length extraction gives for the slot's entry, by type code: 49,152 for 5, 131,072
// for 9, ZxLength for other codes below 12, SamLength for 12..20, 0 above.
std::uint32_t ContentLength(const Document& doc, int slot);
// The slot's content: exactly ContentLength bytes gathered along its chain, zeros where the chain
// supplies none. Reads nothing outside the image and at most the sectors that 9 + ContentLength
// bytes need, whatever SectorCount claims.
std::vector<std::uint8_t> ExtractSamFile(const Document& doc, int slot);
// ExtractSamFile into a buffer the caller keeps, so that many extractions share one allocation.
void ExtractSamFileInto(const Document& doc, int slot, std::vector<std::uint8_t>& content);

// How the slot's file is damaged, in one line, or empty when its chain gives it its whole sector
// count of distinct sectors (the rule the listing marks broken rows by): "chain ends after N of M
// bytes", "chain leaves the disk at track T sector S after N of M bytes" or "chain loops back to
// track T sector S after N of M bytes", where M is the content length and N how much of it the
// chain's distinct sectors hold ("after N of C sectors" instead when they hold all the content).
// T is the track byte as the disk stores it (128 and up: side 1).
std::string ChainDamage(const Document& doc, int slot);

// --- Deleting and renaming --------------------------------------------------------------------

// Erases the file of listing row `row` (clears its type byte, and makes a zero first name byte a
// blank so the directory does not end there), keeps the directory state in step (FileSlots,
// FileBroken, UsedSectors, CorruptedCount) and marks the document modified. Refuses a row the
// listing does not have.
Outcome<> DeleteSamFile(Document& doc, int row);
// The name of row `row`'s file as offered for editing (trimmed). The row must be listed: another
// throws std::out_of_range, a caller's mistake.
std::string CurrentFileName(const Document& doc, int row);
// Renames row `row`'s file to the typed 8-bit text, trimmed, cut to 10 and blank-padded; writes
// only the ten name bytes and marks the document modified. Gives the text the Filename column
// shows. Refuses a row the listing does not have and a name CheckNewFileName refuses.
Outcome<std::string> RenameSamFile(Document& doc, int row, std::string_view typed);

}  // namespace pk
