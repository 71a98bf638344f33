#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

namespace {
ImageDecoder& installedDecoder() {
    static ImageDecoder decoder;
    return decoder;
}

// A PNG starts with its signature, then the IHDR chunk: its length, "IHDR", the width and the
// height (big-endian).
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// False with a reason when a PNG claims a size beyond the limit or its chunks don't fit the
// file. A chunk that claims more bytes than there are sends the decoder inflating up to 2 GB
// of nothing (half a minute for a 346-byte file). Anything that is not a PNG is left for the
// decoder to refuse.
bool pngIsSane(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 8 || !std::equal(kPngSignature, kPngSignature + 8, bytes.begin()))
        return true;
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "a PNG without its IHDR header";
        return false;
    }
    const std::uint32_t width = bigEndian(bytes, 16);
    const std::uint32_t height = bigEndian(bytes, 20);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "the header claims " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; pictures may be at most " + std::to_string(kMaxImageSide) +
                " pixels on a side";
        return false;
    }
    // Each chunk: length, type, data, CRC; the last is IEND.
    for (std::size_t at = 8; bytes.size() - at >= 12;) {
        const std::size_t length = bigEndian(bytes, at);
        if (length > bytes.size() - at - 12) {
            error = "the chunk at byte " + std::to_string(at) + " claims " +
                    std::to_string(length) + " bytes, more than the file holds";
            return false;
        }
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    error = "the PNG ends without its IEND chunk (cut short?)";
    return false;
}

}  // namespace

// The size in a PNG's signature and IHDR chunk (the first 24 bytes).
static bool readHeaderSize(std::span<const std::uint8_t> bytes, int& width, int& height);

void setImageDecoder(ImageDecoder decoder) {
    installedDecoder() = std::move(decoder);
}

bool decodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (!pngIsSane(bytes, error))
        return false;
    if (!installedDecoder()) {
        error = "no image decoder is installed";
        return false;
    }
    return installedDecoder()(bytes, out, error);
}

bool readPngSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    // A file cut short or with a lying chunk is left to decodeImage, which says what is wrong;
    // walking the chunks costs nothing next to inflating them.
    std::string unused;
    return pngIsSane(bytes, unused) && readHeaderSize(bytes, width, height);
}

bool readPngSizeFromEnds(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail,
                         int& width, int& height) {
    // An empty IEND chunk: its length, its type and its fixed CRC.
    static constexpr std::uint8_t kEnd[kPngTailBytes] = {0,   0,   0,    0,    'I',  'E',
                                                         'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return tail.size() == kPngTailBytes && std::equal(kEnd, kEnd + kPngTailBytes, tail.begin()) &&
           readHeaderSize(head, width, height);
}

static bool readHeaderSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    if (bytes.size() < 24 || !std::equal(kPngSignature, kPngSignature + 8, bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t w = bigEndian(bytes, 16);
    const std::uint32_t h = bigEndian(bytes, 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace eng
