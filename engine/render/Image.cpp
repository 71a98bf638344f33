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

// False with a reason when the header of a PNG claims a size beyond the limit. Anything that
// is not a PNG is left for the decoder to refuse.
bool pngSizeIsSane(std::span<const std::uint8_t> bytes, std::string& error) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return true;
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "a PNG without its IHDR header";
        return false;
    }
    auto bigEndian = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    const std::uint32_t width = bigEndian(16);
    const std::uint32_t height = bigEndian(20);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "the header claims " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; pictures may be at most " + std::to_string(kMaxImageSide) +
                " pixels on a side";
        return false;
    }
    return true;
}

}  // namespace

void setImageDecoder(ImageDecoder decoder) {
    installedDecoder() = std::move(decoder);
}

bool decodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (!pngSizeIsSane(bytes, error))
        return false;
    if (!installedDecoder()) {
        error = "no image decoder is installed";
        return false;
    }
    return installedDecoder()(bytes, out, error);
}

}  // namespace eng
