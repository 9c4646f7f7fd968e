#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/outcome.h"
#include "image/diskimage.h"

// The disk-image files of CPC emulators, which SAM emulators write too: "MV - CPC" (every track
// the same size) and "EXTENDED CPC DSK File" (a size per track, a data length per sector). Each
// holds a header, then per track a 256-byte "Track-Info" block listing its sectors, then the
// sectors' data in that order; tracks go cylinder by cylinder, side 0 before side 1.
namespace pk::cpcdsk {

// True when the bytes begin like a CPC DSK file of either kind.
bool HasSignature(std::span<const std::uint8_t> bytes);
// True for the extended kind.
bool IsExtended(std::span<const std::uint8_t> bytes);

// Reads a CPC DSK file that holds exactly this disk format: 80 cylinders, 2 sides, and on every
// track sectors 1-10 of 512 bytes (listed in any order) without errors, and fills `image`;
// refuses any other, leaving `image` alone and saying what is wrong, e.g.
// "unsupported DSK: track 12 side 1 has 9 sectors". Reads nothing outside `file`.
Outcome<> Read(std::span<const std::uint8_t> file, ImageBuffer& image);

}  // namespace pk::cpcdsk
