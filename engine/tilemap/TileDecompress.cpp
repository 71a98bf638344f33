/*
 * Turns a layer's compressed bytes back into exactly as many bytes as the caller expects, or fails
 * with a message and an empty `out`. decompressTileBytes picks a helper by the compression name:
 * one drives zlib, the other zstd's streaming decoder. Both offer the library one byte more than
 * expected, so data that runs long is noticed without being inflated in full.
 */
#include "engine/tilemap/TileDecompress.h"

#include <zlib.h>
#include <zstd.h>

#include <limits>

namespace eng {

namespace {

std::string sizeMismatch(std::size_t expected) {
    return "compressed tile data does not inflate to the layer's " + std::to_string(expected) +
           " bytes";
}

// zlib and gzip differ only in their wrapper, which the window bits select.
bool inflateDeflate(bool gzip, std::span<const std::uint8_t> packed, std::size_t expectedBytes,
                    std::vector<std::uint8_t>& out, std::string& error) {
    // zlib counts in uInt, which can be narrower than size_t; unchecked, the casts below would cut
    // the sizes short.
    if (packed.size() > std::numeric_limits<uInt>::max() ||
        expectedBytes > std::numeric_limits<uInt>::max()) {
        error = "compressed tile data is too large";
        return false;
    }
    z_stream stream{};
    // 15 is deflate's largest window, 32 KB; adding 16 makes zlib expect a gzip header and trailer
    // instead of its own.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
        error = "zlib could not start";
        return false;
    }
    out.resize(expectedBytes);
    // One byte more than the layer needs: getting to use it means the data is too long.
    std::uint8_t spare = 0;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(expectedBytes);
    int status = inflate(&stream, Z_FINISH);
    if (status == Z_BUF_ERROR && stream.avail_out == 0) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        // A used spare byte counts as a wrong size whatever inflate returned: 17 bytes for a
        // 16-byte layer get the size message.
        if (stream.avail_out == 0)
            status = Z_BUF_ERROR;
    }
    // The results are read before inflateEnd releases the stream's state.
    const std::size_t produced = static_cast<std::size_t>(stream.total_out);
    const char* message = stream.msg;
    inflateEnd(&stream);
    if (status == Z_STREAM_END && produced == expectedBytes)
        return true;
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR)
        error = std::string(gzip ? "gzip" : "zlib") + " tile data is damaged" +
                (message ? std::string(" (") + message + ")" : std::string());
    else
        error = sizeMismatch(expectedBytes);
    out.clear();
    return false;
}

bool inflateZstd(std::span<const std::uint8_t> packed, std::size_t expectedBytes,
                 std::vector<std::uint8_t>& out, std::string& error) {
    // The frame may say its size up front; a claim that disagrees is refused before any room
    // is made for it.
    const unsigned long long claimed = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (claimed == ZSTD_CONTENTSIZE_ERROR) {
        error = "zstd tile data is damaged (not a zstd frame)";
        return false;
    }
    // A frame may leave its size out; the loop below then finds the real length.
    if (claimed != ZSTD_CONTENTSIZE_UNKNOWN && claimed != expectedBytes) {
        error = sizeMismatch(expectedBytes);
        return false;
    }
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (!context) {
        error = "zstd could not start";
        return false;
    }
    out.resize(expectedBytes + 1);  // the extra byte catches data that is too long
    ZSTD_inBuffer input{packed.data(), packed.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    // Zero means the frame is complete and flushed, so any other start value lets the loop begin.
    std::size_t status = 1;
    while (status != 0 && output.pos < output.size) {
        status = ZSTD_decompressStream(context, &output, &input);
        if (ZSTD_isError(status))
            break;
        if (status != 0 && input.pos == input.size && output.pos < output.size)
            break;  // the data ends in the middle of its frame
    }
    ZSTD_freeDCtx(context);
    if (ZSTD_isError(status)) {
        error = std::string("zstd tile data is damaged (") + ZSTD_getErrorName(status) + ")";
        out.clear();
        return false;
    }
    // Bytes left after the first frame, even a second valid frame, are refused too.
    if (status != 0 || output.pos != expectedBytes || input.pos != input.size) {
        error = sizeMismatch(expectedBytes);
        out.clear();
        return false;
    }
    out.resize(expectedBytes);
    return true;
}

}  // namespace

bool decompressTileBytes(std::string_view compression, std::span<const std::uint8_t> packed,
                         std::size_t expectedBytes, std::vector<std::uint8_t>& out,
                         std::string& error) {
    // Emptied first because the helpers' early failures return without touching it, which would
    // leave a reused vector holding old bytes.
    out.clear();
    if (compression == "zlib" || compression == "gzip")
        return inflateDeflate(compression == "gzip", packed, expectedBytes, out, error);
    if (compression == "zstd")
        return inflateZstd(packed, expectedBytes, out, error);
    // Names match exactly, so "ZLIB" ends here.
    error = "unknown tile data compression \"" + std::string(compression) + "\"";
    return false;
}

}  // namespace eng
