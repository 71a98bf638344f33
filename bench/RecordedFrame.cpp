#include "bench/RecordedFrame.h"

#include "engine/backends/sdl/SdlRenderer.h"

namespace bench {

void RecordedFrame::clear() {
    calls_.clear();
}

void RecordedFrame::replay() const {
    for (const Call& call : calls_) {
        switch (call.kind) {
            case Call::Kind::Fill:
                target_.fillRect(call.quad.transform, call.quad.area.size, call.quad.color);
                break;
            case Call::Kind::Quad:
                target_.drawQuad(*call.texture, call.quad);
                break;
            case Call::Kind::PushClip:
                target_.pushClip(call.clip);
                break;
            case Call::Kind::PopClip:
                target_.popClip();
                break;
        }
    }
}

void RecordedFrame::fillRect(const eng::AffineTransform& transform, eng::Size size,
                             eng::Color4B color) {
    target_.fillRect(transform, size, color);
    eng::TexturedQuad fill;
    fill.transform = transform;
    fill.area = eng::Rect({0.0f, 0.0f}, size);
    fill.color = color;
    calls_.push_back({Call::Kind::Fill, nullptr, fill, {}});
}

void RecordedFrame::drawQuad(const eng::Texture& texture, const eng::TexturedQuad& quad) {
    // Only what reached SDL is kept: the floor does no culling of its own.
    const std::size_t drawnBefore = target_.frameStats().quadsDrawn;
    target_.drawQuad(texture, quad);
    if (target_.frameStats().quadsDrawn > drawnBefore)
        calls_.push_back({Call::Kind::Quad, &texture, quad, {}});
}

void RecordedFrame::drawQuads(const eng::Texture& texture,
                              std::span<const eng::TexturedQuad> quads) {
    // Quad by quad: the floor is one plain copy per quad, whatever path a batch would take.
    for (const eng::TexturedQuad& quad : quads)
        drawQuad(texture, quad);
}

void RecordedFrame::pushClip(const eng::Rect& canvasRect) {
    target_.pushClip(canvasRect);
    calls_.push_back({Call::Kind::PushClip, nullptr, {}, canvasRect});
}

void RecordedFrame::popClip() {
    target_.popClip();
    calls_.push_back({Call::Kind::PopClip, nullptr, {}, {}});
}

}  // namespace bench
