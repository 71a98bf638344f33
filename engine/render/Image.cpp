#include "engine/render/Image.h"

#include <algorithm>
#include <iterator>

namespace eng {

namespace {
ImageDecoder& installedDecoder() {
    static ImageDecoder decoder;
    return decoder;
}
}  // namespace

void setImageDecoder(ImageDecoder decoder) {
    installedDecoder() = std::move(decoder);
}

bool decodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (!installedDecoder()) {
        error = "no image decoder is installed";
        return false;
    }
    return installedDecoder()(bytes, out, error);
}

bool readPngSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    // The signature, then the IHDR chunk: its length, its name, width and height (big-endian).
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    const std::uint32_t w = be32(16);
    const std::uint32_t h = be32(20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace eng
