#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The gids of one TMX tile layer, decoded from the text of its <data> element. Gids keep their
// flip bits; the caller decides what to do with them.
struct TileDataResult {
    std::vector<std::uint32_t> gids;
    std::string error;  // empty on success
};

// `encoding` and `compression` are the <data> attributes as written ("" when absent): "csv", or
// "base64" uncompressed or with "zlib", "gzip" or "zstd"; anything else is an error that says
// so. `expectedTiles` is the layer's width x height: no more gids than that are ever made
// room for (a compressed layer must inflate to exactly that many).
TileDataResult decodeTileData(std::string_view encoding, std::string_view compression,
                              std::string_view text, std::size_t expectedTiles);

// The bytes a base64 text stands for; whitespace between groups is allowed (TMX wraps lines).
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace eng
