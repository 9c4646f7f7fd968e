#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pieces of the freedesktop.org desktop entry format that the options write and read back.
namespace pk {

// One argument of an Exec key, in double quotes with ", `, $ and \ escaped, and % doubled so that
// it is no field code.
std::string QuoteExecArgument(std::string_view argument);
// A value of string type: backslash, line breaks, tab and a leading blank escaped.
std::string EscapeEntryString(std::string_view text);
std::string UnescapeEntryString(std::string_view text);
// The arguments of an Exec value (as stored in the file), with quoting undone; field codes stay
// as they are (a lone "%f" argument comes back as "%f"). None when the quoting is broken.
std::optional<std::vector<std::string>> SplitExec(std::string_view stored);
// The raw value of `key` in group `group` of a desktop entry or similar key file; none when absent.
std::optional<std::string> KeyFileValue(std::string_view text, std::string_view group, std::string_view key);

}  // namespace pk
