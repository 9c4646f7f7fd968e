#pragma once

#include <string>
#include <string_view>
#include <vector>

// Edits of a mimeapps.list text that touch one entry of one type and leave every other line as
// it was.
namespace pk {

// The desktop entries listed as defaults for `type`, in order.
std::vector<std::string> DefaultApplications(std::string_view text, std::string_view type);
// Puts `desktopId` first among the defaults for `type`.
std::string WithDefaultApplication(std::string_view text, std::string_view type, std::string_view desktopId);
// Takes `desktopId` out of the defaults for `type`; the line goes when nothing else is left on it.
std::string WithoutDefaultApplication(std::string_view text, std::string_view type, std::string_view desktopId);

}  // namespace pk
