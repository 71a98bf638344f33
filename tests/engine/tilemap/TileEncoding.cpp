/*
 * Builds encoded tile layers for the tests, in the reverse order of decoding: tile numbers to
 * bytes, bytes to a packed stream, packed stream to base64 text. Each step is also a function of
 * its own, so a test can damage the data between two steps.
 */
#include "tests/engine/tilemap/TileEncoding.h"

#include <zlib.h>
#include <zstd.h>

namespace eng::test {

std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> bytes;
    // Shifts write the lowest byte first on any host: 0x80000002 becomes 02 00 00 80.
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(gid >> shift));
    return bytes;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Up to three bytes sit at the top of a 24-bit group, with missing ones left zero. The
        // single byte "M" (0x4D) gives the indexes 19 and 16, then two '=': "TQ==".
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= bytes[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

std::vector<std::uint8_t> compress(std::string_view compression,
                                   const std::vector<std::uint8_t>& bytes) {
    if (compression == "zstd") {
        std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
        const std::size_t size =
            ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
        // ZSTD_compress returns a size or an error code in the same value; an error gives an empty
        // result.
        out.resize(ZSTD_isError(size) ? 0 : size);
        return out;
    }
    if (compression != "zlib" && compression != "gzip")
        return bytes;
    z_stream stream{};
    // Window bits of 15 write a zlib header, and adding 16 writes a gzip one instead.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, compression == "gzip" ? 15 + 16 : 15, 8,
                 Z_DEFAULT_STRATEGY);
    // The bound depends on the settings of the stream, so it is asked for after the init call.
    // With that much room a single deflate with Z_FINISH completes.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The size is read from the stream before deflateEnd releases it.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64Layer(std::string_view compression, const std::vector<std::uint32_t>& gids) {
    return base64(compress(compression, gidBytes(gids)));
}

}  // namespace eng::test
