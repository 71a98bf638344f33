#pragma once

#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

// Where a widget's picture name is looked up.
enum class TextureSource {
    File,   // an image file through the search paths ("img/xue.png")
    Frame,  // a frame of a loaded atlas ("btn_shoot.png")
};

// The picture a widget draws: a whole image or an atlas frame, stretched over whatever size the
// widget asks for. Trimmed frames keep their place inside their untrimmed size.
class WidgetPicture {
  public:
    // An empty name clears the picture. A name that does not load is reported by the texture or
    // frame cache and leaves the picture empty.
    bool load(const std::string& name, TextureSource source);
    void clear();

    bool isEmpty() const { return !texture_; }
    const std::string& getName() const { return name_; }
    // The untrimmed size in points.
    Size getSize() const { return size_; }
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getSourceRect() const { return source_; }

    // The quad that shows the picture over (0, 0, size), keeping only what lies left of
    // size.width * visibleFraction (1 = all of it). False when nothing is left to draw.
    bool makeQuad(Size size, float visibleFraction, const AffineTransform& transform, Color4B color,
                  TexturedQuad& out) const;
    // Draws the whole picture over (0, 0, size); nothing when it is empty.
    void draw(Renderer& renderer, Size size, const AffineTransform& transform, Color4B color) const;

  private:
    RefPtr<Texture> texture_;
    std::string name_;
    Rect source_;  // texture pixels, origin top left
    Rect area_;    // where the pixels lie inside the untrimmed size
    Size size_;
};

}  // namespace eng
