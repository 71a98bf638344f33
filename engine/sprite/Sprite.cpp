#include "engine/sprite/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

Sprite::Sprite() = default;

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

RefPtr<Sprite> Sprite::create() {
    return createWith(RefPtr<Sprite>(new Sprite()));
}

RefPtr<Sprite> Sprite::create(const std::string& imageName) {
    RefPtr<Texture> texture = TextureCache::getInstance().getTexture(imageName);
    if (!texture)
        return nullptr;
    return createWithTexture(texture.get());
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect({0, 0}, texture->getContentSize()));
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, Rect sourceRect) {
    if (!texture)
        return nullptr;
    RefPtr<Sprite> sprite = create();
    sprite->setTexture(texture);
    sprite->setTextureRect(sourceRect);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    return createWithFrame(SpriteFrameCache::getInstance().getFrame(frameName));
}

RefPtr<Sprite> Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    RefPtr<Sprite> sprite = create();
    sprite->setFrame(frame);
    return sprite;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = RefPtr<Texture>(texture);
    frame_ = nullptr;
}

void Sprite::setTextureRect(Rect sourceRect) {
    sourceRect_ = sourceRect;
    drawArea_ = Rect({0, 0}, sourceRect.size);
    setContentSize(sourceRect.size);
}

void Sprite::setFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = RefPtr<SpriteFrame>(frame);
    texture_ = RefPtr<Texture>(frame->getTexture());
    sourceRect_ = frame->getRect();
    drawArea_ = Rect(frame->getOffset(), frame->getRect().size);
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setFrameByName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getFrame(frameName);
    if (!frame)
        return false;
    setFrame(frame);
    return true;
}

bool Sprite::makeQuad(const AffineTransform& worldTransform, std::uint8_t opacity,
                      TexturedQuad& out) const {
    if (!texture_ || sourceRect_.size.width <= 0 || sourceRect_.size.height <= 0)
        return false;
    out.transform = worldTransform;
    out.source = sourceRect_;
    out.area = drawArea_;
    // A flip mirrors the picture inside its own area: a negative width or height.
    if (flippedX_) {
        // The origin moves to the far edge before the width changes sign: x 10 and width 30 become
        // x 40 and width -30, which still spans 10 to 40.
        out.area.origin.x += out.area.size.width;
        out.area.size.width = -out.area.size.width;
    }
    if (flippedY_) {
        out.area.origin.y += out.area.size.height;
        out.area.size.height = -out.area.size.height;
    }
    Color3B c = getColor();
    out.color = {c.r, c.g, c.b, opacity};
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform, std::uint8_t opacity) {
    TexturedQuad quad;
    if (makeQuad(worldTransform, opacity, quad))
        renderer.drawQuad(*texture_, quad);
}

}  // namespace eng
