#include "engine/render/RecordingRenderer.h"

namespace eng {

void RecordingRenderer::fillRect(const AffineTransform& transform, Size size, Color4B color) {
    Call call{Kind::FillRect};
    call.firstQuad.transform = transform;
    call.firstQuad.area = Rect({0, 0}, size);
    call.color = color;
    calls_.push_back(call);
}

void RecordingRenderer::drawQuad(const Texture& texture, const TexturedQuad& quad) {
    Call call{Kind::Quad, &texture, 1, quad};
    call.color = quad.color;
    calls_.push_back(call);
    ++quadsDrawn_;
}

void RecordingRenderer::drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) {
    Call call{Kind::Quads, &texture, quads.size()};
    if (!quads.empty())
        call.firstQuad = quads.front();
    calls_.push_back(call);
    quadsDrawn_ += quads.size();
}

void RecordingRenderer::pushClip(const Rect& canvasRect) {
    Call call{Kind::PushClip};
    call.clip = canvasRect;
    calls_.push_back(call);
}

void RecordingRenderer::popClip() {
    calls_.push_back(Call{Kind::PopClip});
}

}  // namespace eng
