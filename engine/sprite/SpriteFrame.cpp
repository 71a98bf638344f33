/*
 * Builds frames that share ownership of their texture; the short form passes the rect's own size
 * as the original size, and a null texture gives null.
 */
#include "engine/sprite/SpriteFrame.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rect) {
    return create(std::move(texture), rect, {}, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rect, Vec2 offset,
                                        Size originalSize) {
    if (!texture)
        return nullptr;
    return RefPtr<SpriteFrame>(new SpriteFrame(std::move(texture), rect, offset, originalSize));
}

}  // namespace eng
