#pragma once

#include <string>
#include <vector>

#include "samfs/document.h"

namespace pk {

// One thing wrong with one listed file.
struct Damage {
  int slot = 0;
  std::string name;     // the file's 10 name bytes
  std::string problem;  // e.g. "chain ends after 501 of 1000 bytes"
};

// Everything damaged in the scanned image, file by file in listing order: chains that end, leave
// the disk or loop back before their sector count (ChainDamage, the listing's rule), sector counts above the 1,560 a disk holds, sector maps that disagree with
// their chain, maps that overlap another file's, and maps that claim directory sectors. Reads only.
std::vector<Damage> CheckDisk(const Document& doc);

}  // namespace pk
