#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Inflates the bytes of a compressed TMX layer: "zlib" and "gzip" (deflate) or "zstd".
//
// A layer of W x H tiles is exactly 4 * W * H bytes once inflated, so that is all the room
// given: a forged layer that would inflate to more is refused before it costs more than the
// map's own cells. False with `error` for an unknown compression, damaged data, or a size
// other than `expectedBytes`.
bool decompressTileBytes(std::string_view compression, std::span<const std::uint8_t> packed,
                         std::size_t expectedBytes, std::vector<std::uint8_t>& out,
                         std::string& error);

}  // namespace eng
