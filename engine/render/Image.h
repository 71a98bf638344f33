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

// The largest picture the game will decode. The biggest real one is the 960 x 540 menu
// background; the bound keeps a header that lies about its size from costing gigabytes
// (4096 x 4096 RGBA is 64 MiB).
constexpr int kMaxImageSide = 4096;

void setImageDecoder(ImageDecoder decoder);
// Checks the size a PNG's header claims against kMaxImageSide, and that its chunks fit the
// file, before the decoder allocates or reads.
bool decodeImage(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

// The size a PNG's header gives, without decoding anything; false when the bytes do not start
// like a PNG.
bool readPngSize(std::span<const std::uint8_t> bytes, int& width, int& height);
// The same from a file's first kPngHeadBytes and last kPngTailBytes alone: true when the head
// is a PNG's and the tail its end chunk. The chunks between are checked when it is decoded.
constexpr std::size_t kPngHeadBytes = 24;
constexpr std::size_t kPngTailBytes = 12;
bool readPngSizeFromEnds(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail,
                         int& width, int& height);

}  // namespace eng
