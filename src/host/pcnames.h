#pragma once

#include <string>
#include <vector>

namespace pk {

// The PC file names (UTF-8) under which a whole listing is extracted into one folder, one per SAM
// name (8-bit bytes) in the same order: each name made safe (PcFileNameFor, then HostFileName), and
// a name met before given _2, _3 ... before its extension ("name_2.ext"), never equal to any other
// name of the set as the host's file system compares names (HostNameKey).
// Work grows in step with the number of names, however many are alike.
std::vector<std::string> UniquePcNames(const std::vector<std::string>& samNames);

}  // namespace pk
