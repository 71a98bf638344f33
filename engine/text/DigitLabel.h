#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A label drawn from a char-map image: glyphs of equal size side by side in one row, in ASCII
// order from firstChar (docs/formats/digit-atlas.md). Scores and timers use it: the glyphs are
// pictures, so they look the same everywhere and cost no font rendering.
//
// Each character takes one glyph width; characters the map lacks are skipped (taking no room)
// and reported once. The content size is the drawn characters' width by the glyph height; the
// anchor starts at the centre. All glyphs are drawn in one call, from quads rebuilt only when
// the text changes.
class DigitLabel : public Node {
  public:
    // Null (reported naming the image) when a glyph size is not positive. A char map that does
    // not load is reported by name; the label then keeps its size but draws nothing.
    static RefPtr<DigitLabel> create(const std::string& text, const std::string& charMapImage,
                                     int glyphWidth, int glyphHeight, char firstChar);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    Texture* getTexture() const { return texture_.get(); }
    const std::string& getCharMapImage() const { return charMapImage_; }
    // How many consecutive characters from firstChar the map holds.
    int getGlyphCount() const { return glyphCount_; }
    char getFirstChar() const { return firstChar_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    DigitLabel() = default;
    bool init() override;

  private:
    void loadCharMap();
    void rebuildQuads();

    std::string text_;
    std::string charMapImage_;
    int glyphWidth_ = 0;
    int glyphHeight_ = 0;
    char firstChar_ = '0';
    int glyphCount_ = 0;

    RefPtr<Texture> texture_;
    // Source and area per glyph; draw() only refreshes transform and colour in place.
    std::vector<TexturedQuad> quads_;
};

}  // namespace eng
