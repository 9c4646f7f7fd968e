#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "samfs/document.h"
#include "samfs/files.h"

// Disks that boot: the ROM reads track 4 sector 1, checks "BOOT" in it and runs it; the DOS then
// loads the rest of itself and runs the first file whose name starts with AUTO.
namespace pk {

// The sector the ROM loads and runs: track 4 sector 1.
inline constexpr SectorAddress kBootSector{4, 1};
// Where the ROM looks for "BOOT" in the DOS file's content (sector bytes 256-259 after the
// 9-byte header); bits 5 and 7 of each byte are not compared.
inline constexpr std::size_t kBootSignatureOffset = 247;
// SAMDOS loads its second sector from track 4 sector 2 whatever the chain says, so the DOS is
// written in one run from track 4 sector 1. MasterDOS would only need its first sector there.
inline constexpr bool kDosMustBeContiguous = true;

// Whether the content carries the boot signature.
bool HasBootSignature(std::span<const std::uint8_t> dosContent);

// Adds the DOS file as CODE at 32768 in slot 1 of the directory, its data from track 4 sector 1
// on, one sector after the other. Refuses a file without the signature, a disk that already boots,
// a taken first slot and taken sectors, saying what to do instead; changes nothing then.
Outcome<AddResult> MakeBootable(Document& doc, std::span<const std::uint8_t> dosContent, std::string_view samName,
                                const LocalTime& when);

// For a file whose name starts with AUTO (listing row `row`): why the DOS would not run it after
// booting (another AUTO file comes first; CODE without an execution address or BASIC without an
// auto-run line only loads), or nothing when it would run, or when its name is no AUTO name.
std::string AutoRunWarning(const Document& doc, int row);

// The slot of the file the DOS runs after booting: the first listed file (in directory order) whose
// name starts with AUTO, any case; only slots below `before` count. -1 for none.
int FirstAutoFile(const Document& doc, int before = 1 << 30);

// One line on whether the disk boots and what it then runs, such as
// "bootable: DOS in slot 1; runs AUTOGAME (CODE at 32768)", or why it does not boot.
std::string BootReport(const Document& doc);

}  // namespace pk
