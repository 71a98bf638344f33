#pragma once

// Writes tile data the way map editors do, so tests can feed the reader every layer format:
// little-endian gids, base64, and zlib, gzip or zstd compression.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::test {

std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids);
std::string base64(const std::vector<std::uint8_t>& bytes);
// "zlib", "gzip" or "zstd"; "" leaves the bytes as they are.
std::vector<std::uint8_t> compress(std::string_view compression,
                                   const std::vector<std::uint8_t>& bytes);
// The text of a <data> element's content for `gids` in base64, compressed as asked.
std::string base64Layer(std::string_view compression, const std::vector<std::uint32_t>& gids);

}  // namespace eng::test
