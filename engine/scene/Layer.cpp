/*
 * Sizes layers to the design canvas and paints a coloured one as a single rectangle. The colour is
 * split between the node's colour and opacity, and draw joins them again using the opacity that
 * visit has combined with the ancestors'.
 */
#include "engine/scene/Layer.h"

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    return createWith(RefPtr<Layer>(new Layer()));
}

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getDesignSize());
    return true;
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color) {
    return create(color, Director::getInstance()->getDesignSize().width,
                  Director::getInstance()->getDesignSize().height);
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    RefPtr<ColorLayer> layer(new ColorLayer());
    // init sets the canvas size, so initWithColor has to come after it for the requested size to
    // hold.
    if (!layer->init() || !layer->initWithColor(color, {width, height}))
        return nullptr;
    return layer;
}

bool ColorLayer::initWithColor(Color4B color, Size size) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(size);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& worldTransform,
                      std::uint8_t opacity) {
    Color3B c = getColor();
    renderer.fillRect(worldTransform, getContentSize(), Color4B{c.r, c.g, c.b, opacity});
}

}  // namespace eng
