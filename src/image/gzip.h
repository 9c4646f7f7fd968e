#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"

// gzip-compressed image files, as disk collections keep them.
namespace pk::gzip {

// True when the bytes begin with the gzip magic number 1F 8B.
bool HasMagic(std::span<const std::uint8_t> bytes);

// The content of gzip data (one member, or several in a row, as gzip itself writes them); refused,
// saying why, when the data is damaged or cut short or holds more than `limit` bytes. Never holds
// more than `limit` bytes, whatever the data claims.
Outcome<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data, std::size_t limit);

// The pieces, one after the other, as one gzip member.
std::vector<std::uint8_t> Compress(std::span<const std::span<const std::uint8_t>> pieces);

}  // namespace pk::gzip
