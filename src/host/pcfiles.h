#pragma once

#include <string>

#include "samfs/document.h"
#include "samfs/files.h"

namespace pk {

// Adds the PC file at the path as a SAM CODE file: reads it whole (FileError on failure, nothing
// changed), names it after the last component of its display name mapped to 8 bits ("?" for
// characters Latin-1 lacks) and stamps it with one reading of the local clock.
AddResult SaveSamFile(Document& doc, const std::string& pcPath);

}  // namespace pk
