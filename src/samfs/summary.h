#pragma once

#include <array>
#include <string>

#include "samfs/document.h"

namespace pk {

extern const std::array<const char*, 3> DosFormatNames;

// The five status-bar texts, left to right (raw 8-bit bytes).
using StatusTexts = std::array<std::string, 5>;

// The five panel texts for the open image, from the directory state (DiskName included, which
// the scan and every change of the name keep up to date).
StatusTexts UpdateStatusBar(const Document& doc);
// "780.0 K free", "-1.5 K free": half a kilobyte per sector, not clamped.
std::string FreeSpaceText(int freeSectors);

}  // namespace pk
