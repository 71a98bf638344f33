#pragma once

// The SDL renderer's insides, shared by the files it is split into: SdlRenderer.cpp (set-up,
// frames, clips), SdlTextureUploads.cpp, SdlRendererCopies.cpp and SdlRendererSoftware.cpp.
// Only the SDL backend includes this.

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

class Texture;

// What the renderer keeps on a Texture. `owner` (the registry) tells this renderer's uploads
// from another's.
struct SdlUpload : BackendHandle {
    SDL_Texture* texture = nullptr;  // null: the upload failed, and is not tried again
    float width = 1.0f;
    float height = 1.0f;
    Color4B mod;  // the colour and alpha modulation last set on the texture
    // Every pixel fully opaque: drawn at full opacity it needs no blending, which gives the
    // same pixels for much less work in the software renderer.
    bool opaque = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // the mode last set on the texture
    // The part of a source rectangle that is not fully transparent, by rectangle (packed), as
    // the texture's pixels give it; found the first time the rectangle is copied.
    std::unordered_map<std::uint64_t, SDL_Rect> inkBoxes;
    const Texture* pixels = nullptr;  // the texture uploaded, for reading its alpha
    // One opaque source rectangle repeated in a grid (a tiled floor), so that a block of its
    // copies is one copy; grown when a larger block is drawn.
    SDL_Texture* tiled = nullptr;
    SDL_Rect tiledSource{};
    int tiledColumns = 0;
    int tiledRows = 0;

    void destroyTextures() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (tiled)
            SDL_DestroyTexture(tiled);
        texture = nullptr;
        tiled = nullptr;
    }
};

// The uploads of one renderer; the release callbacks on textures hold it weakly, so a texture
// that outlives its renderer only frees its own bookkeeping.
struct SdlUploadRegistry {
    std::unordered_set<SdlUpload*> uploads;
};

// A quad in output pixels: the corner showing the texture's top left, and the pixel vectors
// along the texture's x and y axes.
struct SdlPixelQuad {
    SDL_FPoint origin;
    SDL_FPoint ex;
    SDL_FPoint ey;
    float minX, minY, maxX, maxY;
};

inline bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline float snapToPixel(float v) {
    return std::floor(v + 0.5f);
}

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target, owned
    bool software = false;
    bool vsync = false;
    std::string name;
    Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;
    std::shared_ptr<SdlUploadRegistry> registry = std::make_shared<SdlUploadRegistry>();
    BatchPath path = BatchPath::Geometry;

    // Design point (x, y) -> output pixel (ox + sx * x, oy - sy * y).
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
    int width = 0, height = 0;

    struct Clip {
        SDL_Rect rect;
        bool empty;
    };
    std::vector<Clip> clips;
    SDL_FRect bounds{};  // what can be seen: the output or the current clip
    bool boundsEmpty = false;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::uint8_t> converted;  // upload scratch
    FrameStats stats;
    bool pixelSavings = true;

    // Covered pixels (software only, with pixel savings on). The frame's clear and an opaque
    // fill over the whole output are held back, and so are the opaque copies that follow such
    // a fill; when anything else comes, the fill is drawn only where those copies leave it
    // showing, then the copies. Same pixels, fewer of them written.
    struct HeldCopy {
        SdlUpload* upload;
        SDL_Rect source;
        SDL_FRect target;
        Color4B color;
    };
    bool clearHeld = false;
    bool fillHeld = false;
    SDL_FRect heldFill{};
    Color4B heldFillColor;
    std::vector<HeldCopy> heldCopies;
    std::vector<float> bandEdges;                // scratch, reused
    std::vector<bool> blockSeen;                 // scratch, reused
    std::vector<std::pair<float, float>> spans;  // scratch, reused

    // --- Set-up and clips (SdlRenderer.cpp)
    // -----------------------------------------------------------------
    ~Impl();
    void describe();
    void applyClip();

    // --- Uploads and texture state (SdlTextureUploads.cpp) -----------------------------
    SdlUpload* upload(const Texture& texture);

    // Where `source` has any ink: its smallest enclosing rectangle, relative to `source`
    // (empty when it is all transparent).
    static SDL_Rect inkBox(SdlUpload& upload, const SDL_Rect& source);
    void setBlend(SdlUpload& upload, SDL_BlendMode blend);

    // The modulation for a copy, and the blending it needs.
    void setMod(SdlUpload& upload, Color4B color);

    // --- Output pixels, copies and geometry (SdlRendererCopies.cpp) --------------------
    // The quad's area under its transform, in output pixels.
    SdlPixelQuad toPixels(const AffineTransform& t, const Rect& area) const;
    bool visible(const SdlPixelQuad& q) const;
    static bool axisAligned(const SdlPixelQuad& q);
    static SDL_Rect sourceRect(const Rect& source);

    // An upright rectangle; the software renderer truncates to whole pixels, so snap both
    // edges the same way and neighbouring tiles meet without a seam.
    SDL_FRect uprightRect(float x0, float y0, float x1, float y1) const;

    // One quad with the copy calls: plain, mirrored, or rotated; a skewed one as geometry.
    void copyQuad(SdlUpload& upload, const TexturedQuad& quad, const SdlPixelQuad& q);
    void pushQuadVertices(const SdlUpload& upload, const TexturedQuad& quad, const SdlPixelQuad& q);
    void ensureIndices(std::size_t quadCount);

    // SDL's software renderer turns upright geometry quads into copies, and gets those wrong
    // when the texture is turned a quarter (its x axis drawn upright).
    bool quarterTurned(const SdlPixelQuad& q) const;

    // The visible quads of the run in one geometry call.
    void geometry(SdlUpload& upload, std::span<const TexturedQuad> quads);
    void flushGeometry(SdlUpload& upload, std::size_t& count);

    // --- Covered pixels, software only (SdlRendererSoftware.cpp) -----------------------
    // Whether a fill of the output may wait to see what covers it.
    bool canHoldFill(const SDL_FRect& target, Color4B color) const;
    void holdFill(const SDL_FRect& target, Color4B color);
    void flushHeld();

    // Held copies that are one picture laid edge to edge in a full block of rows and columns
    // (a floor of tiles) become a single copy from the picture repeated as often.
    bool copyAsOneBlock();
    bool ensureTiled(SdlUpload& upload, const SDL_Rect& src, int columns, int rows);

    // Fills the held rectangle except where the held copies cover it, band by band between
    // the copies' top and bottom edges. Every edge is a whole pixel (software targets snap).
    void fillUncovered();
};

}  // namespace eng
