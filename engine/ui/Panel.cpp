/*
 * Fills the panel's content rectangle with the background colour, or draws nothing when none is
 * set.
 */
#include "engine/ui/Panel.h"

#include "engine/render/Renderer.h"

namespace eng {

RefPtr<Panel> Panel::create() {
    return createWith(RefPtr<Panel>(new Panel()));
}

RefPtr<Panel> Panel::create(Size size) {
    RefPtr<Panel> panel = create();
    panel->setContentSize(size);
    return panel;
}

void Panel::draw(Renderer& renderer, const AffineTransform& worldTransform, std::uint8_t opacity) {
    if (!background_)
        return;
    Color4B c = *background_;
    // The product is computed as int, so it cannot overflow: 128 under 128 gives 64.
    c.a = static_cast<std::uint8_t>(c.a * opacity / 255);
    renderer.fillRect(worldTransform, getContentSize(), c);
}

}  // namespace eng
