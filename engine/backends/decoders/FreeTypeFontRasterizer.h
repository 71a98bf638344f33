#pragma once

#include <memory>
#include <string>

#include "engine/text/FontRasterizer.h"

namespace eng {

// Text through the distribution's FreeType alone, from the same font files as the desktop's
// SDL2_ttf (FontFiles): what the headless program and the phone's library use. Lines are laid
// out glyph by glyph with the font's kerning table, hinted as SDL2_ttf hints; SDL2_ttf shapes
// with HarfBuzz instead, so a line may measure a pixel or two apart (docs/android.md).
class FreeTypeFontRasterizer final : public FontRasterizer {
  public:
    FreeTypeFontRasterizer();
    ~FreeTypeFontRasterizer() override;

    Size measure(const std::string& text, const std::string& fontName, float fontSize) override;
    bool render(const std::string& text, const std::string& fontName, float fontSize, Color4B color,
                Image& out, std::string& error) override;

  private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};

// Installs a new FreeTypeFontRasterizer as the engine's font rasterizer.
void installFreeTypeFontRasterizer();

}  // namespace eng
