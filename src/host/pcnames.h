#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pk {

// The PC file name (UTF-8) for a SAM file name (8-bit bytes): trimmed of blanks and control
// characters at both ends, with path separators and control characters made "_", never "", "." or
// "..", and nothing the host's file system reads as more than a plain file name (HostFileName).
// Every name the programs propose or write for a SAM file comes from here.
std::string PcFileName(std::string_view samName);

// The name a disk read from a floppy is saved under unless the user picks another: PcFileName of
// its disk name followed by ".dsk", or "Untitled.dsk" for a disk without a name.
std::string FloppyImageFileName(std::string_view diskName);

// The PC file names (UTF-8) under which a whole listing is extracted into one folder, one per SAM
// name (8-bit bytes) in the same order: each name made safe (PcFileName), and
// a name met before given _2, _3 ... before its extension ("name_2.ext"), never equal to any other
// name of the set as the host's file system compares names (HostNameKey).
// Work grows in step with the number of names, however many are alike.
std::vector<std::string> UniquePcNames(const std::vector<std::string>& samNames);

}  // namespace pk
