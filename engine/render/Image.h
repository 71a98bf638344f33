#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Decoded pixels: RGBA, 8 bits a channel, rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Turns encoded bytes (PNG) into an Image; returns false with a reason on failure. The engine
// has no decoder of its own: a backend installs one (the SDL2_image backend does).
using ImageDecoder =
    std::function<bool(std::span<const std::uint8_t> bytes, Image& out, std::string& error)>;

void setImageDecoder(ImageDecoder decoder);
bool decodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

// The size a PNG's header gives, without decoding anything; false when the bytes do not start
// like a PNG.
bool readPngSize(std::span<const std::uint8_t> bytes, int& width, int& height);

}  // namespace eng
