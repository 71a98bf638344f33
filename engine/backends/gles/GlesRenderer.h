#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/SurfaceRenderer.h"

namespace eng {

class View;
struct GlesUploads;

// Draws the scene with OpenGL ES 2, the drawing every phone has, into whatever framebuffer is
// bound when a frame begins (a phone's surface, a desktop window's GL ES context, a pbuffer in
// tests). It makes no context of its own: one must be current on the calling thread for its
// whole life.
//
// Design points map onto the output's pixels as the view says (the design may be stretched).
// Quads of one texture go out in one draw call until the texture or the clip changes; pictures
// are sampled nearest, as the desktop draws them, and blend with their straight alpha. A
// texture is uploaded at its first draw and kept on the Texture; the renderer frees what it
// uploaded when it goes, and a texture uploaded by another renderer is uploaded again. Vertex
// storage is reused, so a steady frame allocates nothing.
class GlesRenderer final : public SurfaceRenderer {
  public:
    struct FrameStats {
        std::size_t quadsDrawn = 0;
        std::size_t drawCalls = 0;
        std::size_t uploads = 0;
    };

    // Null, with the reason on the log, when no context is current or its shaders fail.
    static std::unique_ptr<GlesRenderer> create();
    // Whether the calling thread has a current context to draw with (EGL's answer).
    static bool hasCurrentContext();
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Starts a frame on an output of that many pixels: clears to black, drops clips left over.
    void beginFrame(const View& view, int outputWidth, int outputHeight) override;
    // Sends what is still gathered; call before presenting or reading pixels.
    void endFrame() override;
    // The output as RGBA pixels, rows from the top.
    bool readPixels(Image& out);
    const FrameStats& frameStats() const { return stats_; }

    // --- Renderer ------------------------------------------------------------------------------
    void fillRect(const AffineTransform& transform, Size size, Color4B color) override;
    void drawQuad(const Texture& texture, const TexturedQuad& quad) override;
    void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) override;
    void pushClip(const Rect& canvasRect) override;
    void popClip() override;

  private:
    struct Vertex {
        float x, y;  // output pixels, origin top left
        float u, v;
        std::uint8_t r, g, b, a;
    };
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;  // origin top left
        bool empty = false;
    };

    GlesRenderer() = default;
    bool compile();
    unsigned textureFor(const Texture& texture);
    void use(unsigned texture);
    void addQuad(const AffineTransform& t, const Rect& area, float u0, float v0, float u1, float v1,
                 Color4B color);
    void flush();
    void applyClip();

    unsigned program_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned white_ = 0;  // a 1 x 1 white picture: fills are quads like any other
    int outputSizeUniform_ = -1;
    int textureUniform_ = -1;
    int width_ = 0, height_ = 0;
    // Design point (x, y) -> output pixel (ox + sx * x, oy - sy * y).
    float sx_ = 1.0f, sy_ = 1.0f, ox_ = 0.0f, oy_ = 0.0f;
    unsigned current_ = 0;  // the texture of the gathered quads
    std::vector<Vertex> vertices_;
    std::vector<PixelRect> clips_;
    std::shared_ptr<GlesUploads> uploads_;
    FrameStats stats_;
};

}  // namespace eng
