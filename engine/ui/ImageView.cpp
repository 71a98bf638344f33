/*
 * Draws one picture at the widget's content size, tinted by the node's colour. Loading a picture
 * and switching the fit flag are what may change that size.
 */
#include "engine/ui/ImageView.h"

namespace eng {

RefPtr<ImageView> ImageView::create() {
    return createWith(RefPtr<ImageView>(new ImageView()));
}

RefPtr<ImageView> ImageView::create(const std::string& name, TextureSource source) {
    RefPtr<ImageView> view = create();
    view->loadTexture(name, source);
    return view;
}

bool ImageView::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureSource source) {
    picture_.load(name, source);
    Size size = getContentSize();
    // With the flag off, a 64x32 picture loaded at size 0x0 gives 64x32; a later 100x100 picture
    // is squeezed into that.
    if (sizeToTexture_ || size.width <= 0 || size.height <= 0)
        setContentSize(picture_.getSize());
}

void ImageView::setSizeToTexture(bool sizeToTexture) {
    sizeToTexture_ = sizeToTexture;
    // Without a picture only the flag changes, and the next load applies it.
    if (sizeToTexture && !picture_.isEmpty())
        setContentSize(picture_.getSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& worldTransform,
                     std::uint8_t opacity) {
    Color3B c = getColor();
    picture_.draw(renderer, getContentSize(), worldTransform, {c.r, c.g, c.b, opacity});
}

}  // namespace eng
