#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "samfs/typedfile.h"

// The options that say what kind of SAM file to write, shared by put and set.
namespace pk::cli {

// An address or line as typed: decimal, or hexadecimal after "0x" or "&". Ends the command (bad
// usage) otherwise, naming the option.
std::uint32_t ParseNumber(const std::string& text, const char* option);
// A number, or "none" for no value.
std::optional<std::uint32_t> ParseNumberOrNone(const std::string& text, const char* option);
// BASIC, CODE, SCREEN$ (or SCREEN), NUMERIC-ARRAY, STRING-ARRAY, any case, or the type code 16-20.
int ParseType(const std::string& text);
// A screen mode, 1-4.
int ParseMode(const std::string& text);

}  // namespace pk::cli
