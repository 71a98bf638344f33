#pragma once

#include <string>

#include "engine/render/Image.h"

namespace eng {

// Installs PNG decoding through SDL2_image as the engine's image decoder. Needs no window.
void installSdlImageDecoder();

// Writes an RGBA image as a PNG file (screenshots, generated content, test fixtures).
bool writePng(const Image& image, const std::string& path, std::string& error);

}  // namespace eng
