/*
 * Draws one of two pictures, tinted by the node's colour at the opacity passed in. Loading the
 * normal picture sets the content size, and drawing uses that size for either picture, so pressing
 * never changes the button's extent.
 */
#include "engine/ui/Button.h"

namespace eng {

RefPtr<Button> Button::create() {
    return createWith(RefPtr<Button>(new Button()));
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              TextureSource source) {
    RefPtr<Button> button = create();
    button->loadNormalTexture(normal, source);
    button->loadPressedTexture(pressed, source);
    return button;
}

bool Button::init() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    return true;
}

void Button::loadNormalTexture(const std::string& name, TextureSource source) {
    normal_.load(name, source);
    setContentSize(normal_.getSize());
}

void Button::loadPressedTexture(const std::string& name, TextureSource source) {
    pressed_.load(name, source);
}

void Button::draw(Renderer& renderer, const AffineTransform& worldTransform, std::uint8_t opacity) {
    // A press without a loaded pressed picture falls through to the normal one.
    const WidgetPicture& picture = isPressed() && !pressed_.isEmpty() ? pressed_ : normal_;
    Color3B c = getColor();
    picture.draw(renderer, getContentSize(), worldTransform, {c.r, c.g, c.b, opacity});
}

}  // namespace eng
