/*
 * Draws a picture cut off at a percentage of its width: loading sets the bar's size, setPercent
 * only stores a number, and draw works out the quad afresh each time, so a new percent needs no
 * further update.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>

namespace eng {

RefPtr<ProgressBar> ProgressBar::create() {
    return createWith(RefPtr<ProgressBar>(new ProgressBar()));
}

RefPtr<ProgressBar> ProgressBar::create(const std::string& name, TextureSource source) {
    RefPtr<ProgressBar> bar = create();
    bar->loadTexture(name, source);
    return bar;
}

bool ProgressBar::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ProgressBar::loadTexture(const std::string& name, TextureSource source) {
    picture_.load(name, source);
    // After a failed load the picture is empty, so its reset size is taken over here and draw
    // emits nothing.
    setContentSize(picture_.getSize());
}

void ProgressBar::setPercent(float percent) {
    // NaN would survive a clamp; an empty bar is the safe reading of it.
    percent_ = percent >= 0.0f ? std::min(percent, 100.0f) : 0.0f;
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& worldTransform,
                       std::uint8_t opacity) {
    Color3B c = getColor();
    TexturedQuad quad;
    if (picture_.makeQuad(getContentSize(), percent_ / 100.0f, worldTransform,
                          {c.r, c.g, c.b, opacity}, quad))
        renderer.drawQuad(*picture_.getTexture(), quad);
}

}  // namespace eng
