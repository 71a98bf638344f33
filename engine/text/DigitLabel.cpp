/*
 * Turns a string into one textured quad per character, cut from a single-row glyph image. Creation
 * stores the settings, then init loads the map and builds the quads; setText rebuilds them from
 * the same map. Drawing reuses those quads and only stamps the current transform and colour on
 * them. A null texture_ marks an unusable map, which leaves the label sized but blank.
 */
#include "engine/text/DigitLabel.h"

#include "engine/content/ContentError.h"
#include "engine/render/TextureCache.h"

namespace eng {

RefPtr<DigitLabel> DigitLabel::create(const std::string& text, const std::string& charMapImage,
                                      int glyphWidth, int glyphHeight, char firstChar) {
    // Refused before anything is loaded, because loadCharMap divides by the glyph width.
    if (glyphWidth <= 0 || glyphHeight <= 0) {
        reportContentError(charMapImage, "glyph width and height must be positive");
        return nullptr;
    }
    // init() reads these fields, so they are filled before the label is handed to createWith.
    RefPtr<DigitLabel> label(new DigitLabel());
    label->text_ = text;
    label->charMapImage_ = charMapImage;
    label->glyphWidth_ = glyphWidth;
    label->glyphHeight_ = glyphHeight;
    label->firstChar_ = firstChar;
    return createWith(std::move(label));
}

bool DigitLabel::init() {
    setAnchorPoint({0.5f, 0.5f});
    // The order matters: rebuildQuads needs the texture and glyph count that this call sets.
    loadCharMap();
    rebuildQuads();
    return true;
}

void DigitLabel::loadCharMap() {
    // The texture cache reports a missing or broken file by name.
    texture_ = TextureCache::getInstance().getTexture(charMapImage_);
    if (!texture_)
        return;
    int width = texture_->getPixelsWide();
    // A map taller than one glyph is accepted; only its top glyphHeight_ rows are used.
    if (texture_->getPixelsHigh() < glyphHeight_) {
        reportContentError(charMapImage_, "char map is " +
                                              std::to_string(texture_->getPixelsHigh()) +
                                              " pixels high, less than the glyph height " +
                                              std::to_string(glyphHeight_));
        // Dropping the texture sends rebuildQuads and draw down the same path as a file that did
        // not load.
        texture_ = nullptr;
        return;
    }
    if (width % glyphWidth_ != 0)
        reportContentError(charMapImage_, "char map width " + std::to_string(width) +
                                              " is not a multiple of the glyph width " +
                                              std::to_string(glyphWidth_) +
                                              "; the last partial glyph is ignored");
    // Rounds down: 650 pixels at 64 per glyph give 10 glyphs, and the last 10 pixels are never
    // used.
    glyphCount_ = width / glyphWidth_;
}

void DigitLabel::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    rebuildQuads();
}

void DigitLabel::rebuildQuads() {
    quads_.clear();
    auto gw = static_cast<float>(glyphWidth_);
    auto gh = static_cast<float>(glyphHeight_);
    if (!texture_) {
        // Without the map no character can be checked; keep the room the text would take so
        // the layout around the label holds.
        setContentSize({gw * static_cast<float>(text_.size()), gh});
        return;
    }
    for (char c : text_) {
        // Both sides go through unsigned char so bytes above 127 stay positive where char is
        // signed. With firstChar '0', '7' gives 7 and '/' gives -1, which is skipped.
        int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(firstChar_);
        if (index < 0 || index >= glyphCount_) {
            std::string shown = c >= 0x20 && c < 0x7F
                                    ? std::string("'") + c + "'"
                                    : "byte " + std::to_string(static_cast<unsigned char>(c));
            reportContentError(charMapImage_,
                               "character " + shown + " is not in the char map, so it is skipped");
            continue;
        }
        TexturedQuad quad;
        // The source follows the character's index in the map, the area the number of quads placed
        // so far, so a skipped character leaves no gap: in "1x2" with glyphs 10 wide and no 'x',
        // the '2' sits at 10, not 20.
        quad.source = Rect(static_cast<float>(index) * gw, 0, gw, gh);
        quad.area = Rect(static_cast<float>(quads_.size()) * gw, 0, gw, gh);
        quads_.push_back(quad);
    }
    setContentSize({gw * static_cast<float>(quads_.size()), gh});
}

void DigitLabel::draw(Renderer& renderer, const AffineTransform& worldTransform,
                      std::uint8_t opacity) {
    if (!texture_ || quads_.empty())
        return;
    Color3B tint = getColor();
    Color4B color{tint.r, tint.g, tint.b, opacity};
    for (TexturedQuad& quad : quads_) {
        quad.transform = worldTransform;
        quad.color = color;
    }
    renderer.drawQuads(*texture_, quads_);
}

}  // namespace eng
