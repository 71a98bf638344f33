#pragma once

#include <memory>
#include <string>

#include "engine/text/FontRasterizer.h"

namespace eng {

// Text through SDL2_ttf. Font names map to files:
//   - a name ending in ".ttf", ".ttc" or ".otf" is a file found through the search paths;
//   - "arial" (any case) and "" are Liberation Sans, which has Arial's metrics;
//   - any other family is asked of fontconfig.
// Text with CJK characters is drawn with a CJK font (WenQuanYi Micro Hei) when the named font
// lacks them, so a Chinese player name still shows. A font that cannot be found is reported
// once, naming it, and the text is drawn with whatever font can be found.
class SdlFontRasterizer final : public FontRasterizer {
  public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;

    Size measure(const std::string& text, const std::string& fontName, float fontSize) override;
    bool render(const std::string& text, const std::string& fontName, float fontSize, Color4B color,
                Image& out, std::string& error) override;

    // The font file `text` in `fontName` is drawn from; "" when no font is found at all.
    std::string fontFileFor(const std::string& text, const std::string& fontName);

  private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};

// Installs a new SdlFontRasterizer as the engine's font rasterizer. Needs no window.
void installSdlFontRasterizer();

}  // namespace eng
