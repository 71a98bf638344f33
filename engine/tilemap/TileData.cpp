#include "engine/tilemap/TileData.h"

#include <array>
#include <charconv>
#include <span>

#include "engine/tilemap/TileDecompress.h"

namespace eng {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the same characters, so it is valid only as long as the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Built at compile time. With 256 entries any byte can be an index; -1 marks those outside the
// alphabet, while 'A' maps to 0 and '/' to 63.
constexpr std::array<std::int8_t, 256> kBase64Digits = [] {
    std::array<std::int8_t, 256> digits{};
    digits.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        digits[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return digits;
}();

// As the editor reads CSV: numbers separated by commas, with space around them, exactly as many
// as the layer has cells. One comma may follow the last number only as the text's very last
// character; Tiled refuses a map where anything, even a line break, comes after such a comma.
bool decodeCsv(std::string_view text, std::size_t expectedTiles, std::vector<std::uint32_t>& gids,
               std::string& error) {
    if (trim(text).empty())
        return true;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        const std::string_view raw =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (raw.empty() && comma == std::string_view::npos && !gids.empty())
            return true;
        if (gids.size() == expectedTiles) {
            // Counted here rather than after the whole list, so the list's length never
            // costs more than the layer's cells.
            error = "CSV tile data has more than the layer's " + std::to_string(expectedTiles) +
                    " tiles";
            return false;
        }
        const std::string_view field = trim(raw);
        std::uint32_t gid = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), gid);
        if (ec != std::errc() || end != field.data() + field.size()) {
            error = "CSV tile " + std::to_string(gids.size() + 1) + " is not a tile number (\"" +
                    std::string(field.substr(0, 16)) + "\")";
            return false;
        }
        gids.push_back(gid);
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
    }
}

}  // namespace

// Whitespace is skipped anywhere in the text. On failure out may hold the bytes decoded so far, so
// use it only when this returns true.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    // Four digits carry three bytes; skipped whitespace only makes this estimate larger.
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            // Padding only ever fills the last one or two places of the final group.
            if (digits + padding > 4 || digits < 2) {
                error = "base64 padding in the wrong place";
                return false;
            }
            continue;
        }
        int value = kBase64Digits[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0) {
            error = value < 0 ? std::string("not base64 (character '") + c + "')"
                              : "base64 text goes on after its padding";
            return false;
        }
        // Each digit adds six bits, so four fill 24: "TWFu" becomes 0x4D616E, pushed as 77, 97 and
        // 110.
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++digits == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    if (padding > 0) {
        if (digits + padding != 4) {
            error = "base64 padding in the wrong place";
            return false;
        }
        // Shifts the digits to where they would stand in a full group. "TQ==" holds 12 bits, moved
        // up by 12 to 0x4D0000, which gives the one byte 77. With three digits a second byte
        // follows.
        group <<= 6 * padding;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits == 3)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
    } else if (digits != 0) {
        error = "base64 text ends in the middle of a group";
        return false;
    }
    return true;
}

namespace {

// Expects a multiple of four bytes, as the division drops any remainder. The bytes 1, 2, 0, 0 give
// 1 + 2 * 256 = 513.
std::vector<std::uint32_t> littleEndianGids(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> gids(bytes.size() / 4);
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        // Little-endian, as the format defines it.
        gids[i] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    return gids;
}

}  // namespace

TileDataResult decodeTileData(std::string_view encoding, std::string_view compression,
                              std::string_view text, std::size_t expectedTiles) {
    TileDataResult result;
    // CSV with a compression falls through to the error below, which says that compression needs
    // base64.
    if (encoding == "csv" && compression.empty()) {
        if (!decodeCsv(text, expectedTiles, result.gids, result.error))
            result.gids.clear();
        return result;
    }
    if (encoding != "base64") {
        result.error = compression.empty()
                           ? "unknown tile data encoding \"" + std::string(encoding) + "\""
                           : "compression \"" + std::string(compression) +
                                 "\" needs base64 encoding, not \"" + std::string(encoding) + "\"";
        return result;
    }
    std::vector<std::uint8_t> bytes;
    if (!decodeBase64(text, bytes, result.error))
        return result;
    if (!compression.empty()) {
        std::vector<std::uint8_t> inflated;
        // The size passed is in bytes, four per tile, so a layer of 100 tiles asks for 400.
        if (!decompressTileBytes(compression, bytes, expectedTiles * 4, inflated, result.error))
            return result;
        bytes = std::move(inflated);
    }
    // Checked after any decompression, on the bytes that become tiles: 10 bytes would be two and a
    // half tiles and are refused.
    if (bytes.size() % 4 != 0) {
        result.error = "base64 tile data is " + std::to_string(bytes.size()) +
                       " bytes, not a whole number of 4-byte tiles";
        return result;
    }
    result.gids = littleEndianGids(bytes);
    return result;
}

}  // namespace eng
