#include "engine/ui/WidgetPicture.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

bool WidgetPicture::load(const std::string& name, TextureSource source) {
    clear();
    if (name.empty())
        return true;
    if (source == TextureSource::Frame) {
        // The frame cache reports an unknown frame itself.
        SpriteFrame* frame = SpriteFrameCache::getInstance().getFrame(name);
        if (!frame)
            return false;
        texture_ = RefPtr<Texture>(frame->getTexture());
        source_ = frame->getRect();
        area_ = Rect(frame->getOffset(), frame->getRect().size);
        size_ = frame->getOriginalSize();
    } else {
        texture_ = TextureCache::getInstance().getTexture(name);
        if (!texture_)
            return false;
        size_ = texture_->getContentSize();
        source_ = Rect({0, 0}, size_);
        area_ = source_;
    }
    name_ = name;
    return true;
}

void WidgetPicture::clear() {
    texture_ = nullptr;
    name_.clear();
    source_ = area_ = Rect();
    size_ = Size();
}

bool WidgetPicture::makeQuad(Size size, float visibleFraction, const AffineTransform& transform,
                             Color4B color, TexturedQuad& out) const {
    // Also keeps the divisions below from dividing by zero.
    if (!texture_ || size_.width <= 0 || size_.height <= 0 || area_.size.width <= 0)
        return false;
    float sx = size.width / size_.width;
    float sy = size.height / size_.height;
    Rect area(area_.origin.x * sx, area_.origin.y * sy, area_.size.width * sx,
              area_.size.height * sy);
    Rect source = source_;
    float cropX = size.width * std::clamp(visibleFraction, 0.0f, 1.0f);
    // For size 200 and fraction 0.25 the crop is at 50. An area from x = 10 to 190 keeps 40 of its
    // 180, and the source keeps the same 40/180 of its width. A crop at or left of the area's edge
    // leaves nothing, even though the fraction may be above 0.
    if (area.getMaxX() > cropX) {
        float kept = cropX - area.getMinX();
        if (kept <= 0)
            return false;
        // The source keeps its left edge and loses the same share of its width as the area.
        source.size.width *= kept / area.size.width;
        area.size.width = kept;
    }
    out.transform = transform;
    out.source = source;
    out.area = area;
    out.color = color;
    return true;
}

void WidgetPicture::draw(Renderer& renderer, Size size, const AffineTransform& transform,
                         Color4B color) const {
    TexturedQuad quad;
    if (makeQuad(size, 1.0f, transform, color, quad))
        renderer.drawQuad(*texture_, quad);
}

}  // namespace eng
