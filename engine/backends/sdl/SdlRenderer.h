#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

class SdlWindowView;
class View;

// Draws the scene with SDL_Renderer: an accelerated renderer when the machine has one, SDL's
// software renderer otherwise. Design points are mapped onto the output's pixels by the view's
// scale (the design may be stretched), and every quad whose bounding box misses the output (or
// the current clip) is skipped before SDL sees it.
//
// A texture is uploaded once, at its first draw, and kept on the Texture; the renderer frees
// everything it uploaded when it goes, and a texture uploaded by another renderer is uploaded
// again. Vertex and index storage is reused, so a steady frame allocates nothing.
class SdlRenderer final : public Renderer {
  public:
    // How a run of quads of one texture reaches SDL. Chosen per renderer by measurement
    // (bench/RenderBench.cpp): accelerated renderers take a batch in one geometry call; SDL's
    // software renderer is faster with one copy per quad, rotated ones as rotated copies.
    enum class BatchPath { Geometry, Copies };

    struct FrameStats {
        std::size_t quadsSubmitted = 0;  // asked for by the scene
        std::size_t quadsCulled = 0;     // skipped: outside the output or the clip, or invisible
        std::size_t quadsDrawn = 0;
        std::size_t drawCalls = 0;  // SDL draw calls made
        std::size_t uploads = 0;    // textures uploaded
    };

    // For the window; falls back to the software renderer when no accelerated one opens.
    // Null (with the reason on the log) when no renderer opens at all.
    static std::unique_ptr<SdlRenderer> createForWindow(SdlWindowView& window, bool vsync = true);
    // SDL's software renderer drawing into pixels of its own (tests, benchmarks, screenshots
    // without a window). Needs no video driver.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // "software", "opengl", ... as SDL names it.
    std::string name() const;
    bool isSoftware() const;
    bool hasVsync() const;
    // Output size in pixels.
    int outputWidth() const;
    int outputHeight() const;

    BatchPath batchPath() const;
    // Overrides the measured choice (benchmarks compare the paths).
    void setBatchPath(BatchPath path);

    // Starts a frame: clears to black, drops clips left over, and maps design points to output
    // pixels as the view says.
    void beginFrame(const View& view);
    // Shows the frame (windows); read pixels before this.
    void present();
    // The output as RGBA pixels, rows from the top.
    bool readPixels(Image& out) const;
    const FrameStats& frameStats() const;

    // Cheaper ways to the same pixels (on by default): opaque pictures at full opacity are
    // copied without blending. Off, every picture blends, as the render benchmark's floor does.
    void setPixelSavings(bool on);

    // --- Renderer ------------------------------------------------------------------------------
    void fillRect(const AffineTransform& transform, Size size, Color4B color) override;
    void drawQuad(const Texture& texture, const TexturedQuad& quad) override;
    void drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) override;
    void pushClip(const Rect& canvasRect) override;
    void popClip() override;

  private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
