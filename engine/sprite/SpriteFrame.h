#pragma once

#include "engine/base/Rect.h"
#include "engine/render/Texture.h"

namespace eng {

// A named picture inside an atlas texture. `rect` is in texture pixels (origin top left);
// `offset` places a trimmed picture inside its untrimmed `originalSize` (from the lower-left).
class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rect);
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rect, Vec2 offset,
                                      Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }

  private:
    SpriteFrame(RefPtr<Texture> texture, Rect rect, Vec2 offset, Size originalSize)
        : texture_(std::move(texture)), rect_(rect), offset_(offset), originalSize_(originalSize) {}

    RefPtr<Texture> texture_;
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
