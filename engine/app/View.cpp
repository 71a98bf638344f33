/*
 * Maps a design canvas in points onto a frame in pixels. Changing the frame or the design size
 * recomputes the scales and the viewport origin together, and the visible area and touch
 * conversion are derived from them, so these values must stay in step.
 */
#include "engine/app/View.h"

#include <algorithm>

namespace eng {

RefPtr<View> View::create(std::string title, Size frameSize) {
    return RefPtr<View>(new View(std::move(title), frameSize));
}

View::View(std::string title, Size frameSize)
    : title_(std::move(title)), frameSize_(frameSize), designSize_(frameSize) {}

void View::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size leaves the policy unchanged too.
    if (width <= 0.0f || height <= 0.0f)
        return;
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f)
        return;
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::Stretch:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
        case ResolutionPolicy::Letterbox:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::Crop:
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
    }
    // Centres the scaled canvas. With an 800x600 design in a 1600x900 frame, Letterbox scales by
    // 1.5 and gives (200, 0); Crop scales by 2 and gives (0, -150), negative because the canvas
    // overhangs the frame.
    viewportOrigin_ = {(frameSize_.width - designSize_.width * scaleX_) * 0.5f,
                       (frameSize_.height - designSize_.height * scaleY_) * 0.5f};
}

Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::Crop || scaleX_ <= 0.0f)
        return designSize_;
    return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
}

Vec2 View::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::Crop || scaleX_ <= 0.0f)
        return {};
    // In that Crop example 800x450 points are visible, starting at (0, 75).
    Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) * 0.5f,
            (designSize_.height - visible.height) * 0.5f};
}

Vec2 View::framePointToDesign(Vec2 pixel) const {
    if (scaleX_ <= 0.0f || scaleY_ <= 0.0f)
        return {};
    // The flip comes first because viewportOrigin_ is measured from the bottom left.
    float flippedY = frameSize_.height - pixel.y;
    return {(pixel.x - viewportOrigin_.x) / scaleX_, (flippedY - viewportOrigin_.y) / scaleY_};
}

}  // namespace eng
