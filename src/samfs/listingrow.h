#pragma once

#include "samfs/listing.h"

namespace pk {

// The row of a slot whose chain verdict is already known (the scan shares one chain walk
// between all entries).
ListingRow MakeListingRow(const Document& doc, int slot, bool chainGood);

}  // namespace pk
