#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "samfs/document.h"
#include "view/basic.h"
#include "view/screen.h"

namespace pk {

// How a file is shown: a screen as a picture, a SAM BASIC program as a listing, anything else
// as its bytes.
enum class ViewKind { Picture, Listing, Bytes };

// The kind for a type code (TypeByte AND 0x1F): SCREEN$ (20) and ZX SCREEN$ (7) are pictures,
// SAM BASIC (16) a listing.
ViewKind ViewKindFor(int typeCode);

struct FileView {
  ViewKind kind = ViewKind::Bytes;
  std::vector<std::uint8_t> content;  // as extraction gives it
  ScreenResult screen;                // for ViewKind::Picture
  BasicListing listing;               // for ViewKind::Listing
  std::string damage;                 // ChainDamage: what is wrong with the file's chain, or empty
  std::uint32_t origin = 0;           // where the bytes' offsets count from: a CODE file's load address
};

// The content of the slot's file, extracted as ExtractSamFile does, and its picture or listing.
// `asBytes` skips both and gives the bytes only.
FileView ViewSamFile(const Document& doc, int slot, bool asBytes = false);

}  // namespace pk
