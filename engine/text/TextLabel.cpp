/*
 * Measures text as soon as it changes but renders it only when a texture is needed. Setters that
 * affect line breaks or size call relayout, which updates the layout and content size at once and
 * marks the texture stale. Colour and horizontal alignment only mark it stale, and vertical
 * alignment just moves the quad. Both draw and getTexture go through refreshIfStale, which also
 * notices a changed rasterizer.
 */
#include "engine/text/TextLabel.h"

#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/text/FontRasterizer.h"

namespace eng {

TextLabel::TextLabel(const std::string& text, const std::string& fontName, float fontSize)
    : text_(text), fontName_(fontName), fontSize_(fontSize) {}

bool TextLabel::init() {
    setAnchorPoint({0.5f, 0.5f});
    // Laying out here gives the label its content size before the first draw.
    relayout();
    return true;
}

RefPtr<TextLabel> TextLabel::create(const std::string& text, const std::string& fontName,
                                    float fontSize) {
    return createWith(RefPtr<TextLabel>(new TextLabel(text, fontName, fontSize)));
}

void TextLabel::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void TextLabel::setFontName(const std::string& fontName) {
    if (fontName == fontName_)
        return;
    fontName_ = fontName;
    relayout();
}

void TextLabel::setFontSize(float fontSize) {
    if (fontSize == fontSize_)
        return;
    fontSize_ = fontSize;
    relayout();
}

void TextLabel::setTextColor(Color4B color) {
    if (color == textColor_)
        return;
    // The colour is baked into the pixels but does not affect measuring, so the layout stands.
    textColor_ = color;
    textureStale_ = true;
}

void TextLabel::setHorizontalAlignment(TextHAlign align) {
    if (align == hAlign_)
        return;
    hAlign_ = align;
    // Only the placement of lines inside the texture changes.
    textureStale_ = true;
}

void TextLabel::setVerticalAlignment(TextVAlign align) {
    // Placement of the quad only; the texture stays.
    vAlign_ = align;
}

void TextLabel::setDimensions(Size dimensions) {
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    relayout();
}

void TextLabel::relayout() {
    FontRasterizer* rasterizer = getFontRasterizer();
    // Stored even when null, so that a rasterizer installed later differs from it and triggers a
    // new layout.
    laidOutWith_ = rasterizer;
    if (rasterizer) {
        layout_ = layOutText(text_, fontName_, fontSize_, dimensions_.width, *rasterizer);
    } else {
        layout_ = TextLayout{};
        if (!text_.empty())
            reportContentError(fontName_, "no font rasterizer is installed, so text is not drawn");
    }
    // Each axis is chosen separately: dimensions of 200 by 0 around text measuring 150 by 40 give
    // 200 by 40.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : layout_.size.width,
                    dimensions_.height > 0 ? dimensions_.height : layout_.size.height});
    textureStale_ = true;
}

void TextLabel::refreshIfStale() {
    // Comes first because relayout replaces laidOutWith_, used below, and marks the texture stale.
    if (getFontRasterizer() != laidOutWith_)
        relayout();
    if (!textureStale_)
        return;
    // Cleared before rendering, so text that cannot be drawn is tried and reported once per
    // change, not at every draw.
    textureStale_ = false;
    texture_ = nullptr;
    if (!laidOutWith_)
        return;
    Image image;
    if (renderTextLayout(layout_, hAlign_, fontName_, fontSize_, textColor_, *laidOutWith_, image))
        texture_ = Texture::create(std::move(image));
}

Texture* TextLabel::getTexture() {
    refreshIfStale();
    return texture_.get();
}

void TextLabel::draw(Renderer& renderer, const AffineTransform& worldTransform,
                     std::uint8_t opacity) {
    refreshIfStale();
    if (!texture_)
        return;
    Size box = getContentSize();
    Size text = texture_->getContentSize();
    // The texture is only as wide as the widest line, so alignment acts twice. Right-aligned in a
    // box of 200, a line of 100 in a layout of 150 starts at 50 in the texture, which itself
    // starts at 50, so the line ends at 200.
    float slackX = box.width - text.width;
    // Negative when the text is taller than the box. For a box of 30 and text of 50, top alignment
    // gives y = -20: the text's top stays at 30 and the overflow runs out below.
    float slackY = box.height - text.height;
    // Whole points keep the glyphs sharp.
    float x = hAlign_ == TextHAlign::Left    ? 0
              : hAlign_ == TextHAlign::Right ? slackX
                                             : std::round(slackX * 0.5f);
    // Node space grows upwards, so the top of the box is the largest y.
    float y = vAlign_ == TextVAlign::Bottom ? 0
              : vAlign_ == TextVAlign::Top  ? slackY
                                            : std::round(slackY * 0.5f);
    TexturedQuad quad;
    quad.transform = worldTransform;
    quad.source = Rect({0, 0}, text);
    quad.area = Rect({x, y}, text);
    Color3B tint = getColor();
    // The text colour is already in the texture; this tint is applied on top of it, so a fade
    // needs no new render.
    quad.color = {tint.r, tint.g, tint.b, opacity};
    renderer.drawQuad(*texture_, quad);
}

}  // namespace eng
