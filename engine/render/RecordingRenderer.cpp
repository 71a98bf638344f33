/*
 * Each drawing or clipping request becomes one Call appended to calls_, so the list keeps the
 * order of the requests. Fields a kind has no use for stay at their defaults, and quadsDrawn_
 * counts textured quads but not solid rectangles.
 */
#include "engine/render/RecordingRenderer.h"

namespace eng {

namespace {
RecordingRenderer::Call callOf(RecordingRenderer::Kind kind) {
    RecordingRenderer::Call call;
    call.kind = kind;
    return call;
}
}  // namespace

void RecordingRenderer::fillRect(const AffineTransform& transform, Size size, Color4B color) {
    Call call = callOf(Kind::FillRect);
    call.firstQuad.transform = transform;
    call.firstQuad.area = Rect({0, 0}, size);
    call.color = color;
    calls_.push_back(call);
}

void RecordingRenderer::drawQuad(const Texture& texture, const TexturedQuad& quad) {
    Call call = callOf(Kind::Quad);
    // A bare pointer that doesn't keep the texture alive: follow it just while the texture exists.
    call.texture = &texture;
    call.quadCount = 1;
    call.firstQuad = quad;
    call.color = quad.color;
    calls_.push_back(call);
    ++quadsDrawn_;
}

void RecordingRenderer::drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) {
    Call call = callOf(Kind::Quads);
    call.texture = &texture;
    call.quadCount = quads.size();
    // An empty batch is still recorded, with quadCount 0 and a default firstQuad.
    if (!quads.empty())
        call.firstQuad = quads.front();
    calls_.push_back(call);
    quadsDrawn_ += quads.size();
}

void RecordingRenderer::pushClip(const Rect& canvasRect) {
    Call call = callOf(Kind::PushClip);
    call.clip = canvasRect;
    calls_.push_back(call);
}

void RecordingRenderer::popClip() {
    calls_.push_back(callOf(Kind::PopClip));
}

}  // namespace eng
