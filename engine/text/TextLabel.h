#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"

namespace eng {

class FontRasterizer;

// Text drawn with a font through the installed font rasterizer, as one textured quad. The
// content size is the measured text (or the fixed dimensions when set), known as soon as the
// text is set; the texture is rendered at the next draw after text, font, size, colour,
// alignment or dimensions change, and reused otherwise. The anchor starts at the centre.
//
// The node colour and opacity tint the rendered text without re-rendering it.
class TextLabel : public Node {
  public:
    // fontName: "arial", another family the backend knows, or a font file ("fonts/x.ttf").
    static RefPtr<TextLabel> create(const std::string& text, const std::string& fontName,
                                    float fontSize);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    // Points; one point is one pixel.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }

    // Lines are aligned with each other, and the text inside the dimensions box; left and top
    // unless set.
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return vAlign_; }

    // A fixed box: a width > 0 wraps lines at it, a height > 0 fixes the height (text that is
    // taller overflows it). Size() goes back to fitting the text.
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }

    const TextLayout& getLayout() const { return layout_; }
    // The rendered text, rendering it first if it is out of date; null when there is nothing to
    // draw (empty text, no rasterizer, a font that draws nothing).
    Texture* getTexture();

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    TextLabel(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

  private:
    void relayout();
    void refreshIfStale();

    std::string text_;
    std::string fontName_;
    float fontSize_;
    Color4B textColor_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Size dimensions_;

    TextLayout layout_;
    // Laid out with this rasterizer; one installed later is picked up at the next draw.
    FontRasterizer* laidOutWith_ = nullptr;
    RefPtr<Texture> texture_;
    bool textureStale_ = true;
};

}  // namespace eng
