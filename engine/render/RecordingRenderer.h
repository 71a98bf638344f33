#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// Keeps a list of what was drawn instead of drawing it: tests check draw calls, order and
// geometry through it, and headless runs can use it to exercise the drawing path.
class RecordingRenderer : public Renderer {
  public:
    enum class Kind { FillRect, Quad, Quads, PushClip, PopClip };
    struct Call {
        Kind kind = Kind::FillRect;
        const Texture* texture = nullptr;
        std::size_t quadCount = 0;
        TexturedQuad firstQuad;
        Rect clip;
        Color4B color;
    };

    void fillRect(const AffineTransform& transform, Size size, Color4B color) override;
    void drawQuad(const Texture& texture, const TexturedQuad& quad) override;
    void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) override;
    void pushClip(const Rect& canvasRect) override;
    void popClip() override;

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t quadsDrawn() const { return quadsDrawn_; }
    void clear() {
        calls_.clear();
        quadsDrawn_ = 0;
    }

  private:
    std::vector<Call> calls_;
    std::size_t quadsDrawn_ = 0;
};

}  // namespace eng
