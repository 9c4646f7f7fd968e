#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// gzip-compressed image files, as disk collections keep them.
namespace pk::gzip {

// True when the bytes begin with the gzip magic number 1F 8B.
bool HasMagic(std::span<const std::uint8_t> bytes);

struct Inflated {
  std::vector<std::uint8_t> bytes;
  std::string problem;  // empty when the data was whole and sound
};

// The content of gzip data (one member, or several in a row, as gzip itself writes them), or
// the problem: damaged or cut-short data, or content of more than `limit` bytes. Never holds
// more than `limit` bytes, whatever the data claims.
Inflated Decompress(std::span<const std::uint8_t> data, std::size_t limit);

// The pieces, one after the other, as one gzip member.
std::vector<std::uint8_t> Compress(std::span<const std::span<const std::uint8_t>> pieces);

}  // namespace pk::gzip
