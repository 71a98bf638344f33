#pragma once

#include <memory>
#include <string>

#include "engine/text/FontRasterizer.h"

namespace eng {

// Text through SDL2_ttf, from the font files FontFiles chooses (engine/text/FontFiles.h). A
// font file that cannot be opened is reported once and the text drawn with the default font.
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
