#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
class SdlRenderer;
}

namespace bench {

// The render benchmark's floor: one frame's drawing calls, kept so that they can be drawn again
// without the scene. While recording it passes every call on to the SDL renderer and keeps the
// ones that drew something (culled quads are dropped, and batches are kept quad by quad);
// replay() then makes only those calls again, one copy per quad, with no scene walk and no
// culling.
class RecordedFrame final : public eng::Renderer {
  public:
    explicit RecordedFrame(eng::SdlRenderer& target) : target_(target) {}

    // Forgets the previous recording; the calls up to the next replay() are the frame.
    void clear();
    // The calls kept: fills, clips and drawn quads.
    std::size_t calls() const { return calls_.size(); }
    // Draws the kept calls into the renderer, inside a frame it has begun.
    void replay() const;

    void fillRect(const eng::AffineTransform& transform, eng::Size size,
                  eng::Color4B color) override;
    void drawQuad(const eng::Texture& texture, const eng::TexturedQuad& quad) override;
    void drawQuads(const eng::Texture& texture, std::span<const eng::TexturedQuad> quads) override;
    void pushClip(const eng::Rect& canvasRect) override;
    void popClip() override;

  private:
    struct Call {
        enum class Kind { Fill, Quad, PushClip, PopClip } kind;
        const eng::Texture* texture = nullptr;  // the recorded scene keeps it alive
        eng::TexturedQuad quad;  // a fill keeps its transform, size (as the area) and colour here
        eng::Rect clip;
    };

    eng::SdlRenderer& target_;
    std::vector<Call> calls_;
};

}  // namespace bench
