#include "engine/render/Image.h"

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

}  // namespace eng
