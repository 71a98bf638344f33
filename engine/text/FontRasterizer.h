#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

namespace eng {

// Turns one line of UTF-8 text into pixels. The engine has no font code of its own: a backend
// installs a rasterizer (the SDL2_ttf backend does), the way it installs the image decoder.
// One point is one pixel, as for textures. Text labels hand it single lines, never '\n'.
class FontRasterizer {
  public:
    virtual ~FontRasterizer() = default;

    // The size the line takes when rendered. Empty text measures zero wide and one line high,
    // so that blank lines keep their room.
    virtual Size measure(const std::string& text, const std::string& fontName, float fontSize) = 0;

    // The line in `color` on a transparent background, RGBA, exactly measure() in size. False,
    // with a reason, when nothing can be drawn.
    virtual bool render(const std::string& text, const std::string& fontName, float fontSize,
                        Color4B color, Image& out, std::string& error) = 0;
};

// nullptr uninstalls; labels then measure and draw nothing.
void setFontRasterizer(std::shared_ptr<FontRasterizer> rasterizer);
FontRasterizer* getFontRasterizer();

}  // namespace eng
