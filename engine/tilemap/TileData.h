#pragma once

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

// `encoding` and `compression` are the <data> attributes as written ("" when absent). Only
// "csv" and uncompressed "base64" are read here; anything else is an error that says so.
TileDataResult decodeTileData(std::string_view encoding, std::string_view compression,
                              std::string_view text);

// The bytes a base64 text stands for; whitespace between groups is allowed (TMX wraps lines).
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace eng
