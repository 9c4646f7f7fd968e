#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "samfs/files.h"

// The one writer of new files, shared by the plain add, the typed add and the boot DOS.
namespace pk::newfile {

// Writes the bytes of the entry that depend on the kind of file: the type byte and bytes 210-244
// besides the length (239-241, already written when this is called). The file header in the first
// sector is then taken from the entry: type, 240-241, 237-238, 0xFF 0xFF, 239, 236.
using FillEntry = std::function<void(std::uint8_t* e, int slot)>;

// Where the file must go. By default the first free slot and the lowest free data sectors; a boot
// DOS needs slot 0 and the sectors from track 4 sector 1 on, one after the other.
// Its refusals when that place is taken (the boot routine says more before it comes to this).
inline constexpr char kBootSlotTaken[] = "The first directory slot is taken";
inline constexpr char kBootSectorsTaken[] = "Track 4 sector 1 and the sectors after it are taken";
struct Where {
  bool bootSector = false;
};

// The 9-byte file header the entry's fields make: type, length, start, 0xFF 0xFF, pages, start page.
std::array<std::uint8_t, 9> HeaderOf(const std::uint8_t* e);

// Adds the content as AddSamFile describes, with the entry's kind-specific bytes from `fill`.
Outcome<AddResult> Add(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                       const LocalTime& when, const FillEntry& fill, const Where& placement = {});

}  // namespace pk::newfile

namespace pk {
struct FileSpec;
// The typed add (typedfile.h) at a given place.
Outcome<AddResult> AddTypedFileAt(Document& doc, std::span<const std::uint8_t> content, std::string_view samName,
                                  const FileSpec& spec, const LocalTime& when, const newfile::Where& placement);
}  // namespace pk
