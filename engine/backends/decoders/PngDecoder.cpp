#include "engine/backends/decoders/PngDecoder.h"

#include <png.h>

#include <cstring>

#include "engine/render/Image.h"

namespace eng {

namespace {

bool decodeWithLibpng(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    // Only PNG is content; refusing other formats keeps a mislabelled file from slipping in.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Rows top first, packed: the Image layout.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace

void installPngImageDecoder() {
    setImageDecoder(decodeWithLibpng);
}

}  // namespace eng
