#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/app/View.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

constexpr const char* kTag = "render";

// What the renderer keeps on a Texture. `owner` tells this renderer's uploads from another's.
struct Upload {
    SDL_Texture* texture = nullptr;  // null: the upload failed, and is not tried again
    const void* owner = nullptr;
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
struct Registry {
    std::unordered_set<Upload*> uploads;
};

// A quad in output pixels: the corner showing the texture's top left, and the pixel vectors
// along the texture's x and y axes.
struct PixelQuad {
    SDL_FPoint origin;
    SDL_FPoint ex;
    SDL_FPoint ey;
    float minX, minY, maxX, maxY;
};

// One call noted for the baseline replay.
struct Recorded {
    enum class Kind { Fill, Copy, CopyEx, Clip, Unclip } kind;
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_FRect target{};
    SDL_Rect clip{};
    double angle = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Color4B color;
};

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

float snap(float v) {
    return std::floor(v + 0.5f);
}

}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target, owned
    bool software = false;
    bool vsync = false;
    std::string name;
    Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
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
    bool recording = false;
    std::vector<Recorded> recorded;
    bool pixelSavings = true;

    // Covered pixels (software only, with pixel savings on). The frame's clear and an opaque
    // fill over the whole output are held back, and so are the opaque copies that follow such
    // a fill; when anything else comes, the fill is drawn only where those copies leave it
    // showing, then the copies. Same pixels, fewer of them written.
    struct HeldCopy {
        Upload* upload;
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

    ~Impl() {
        for (Upload* upload : registry->uploads) {
            upload->destroyTextures();
            upload->owner = nullptr;
        }
        registry.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }

    void describe() {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0)
            return;
        name = info.name ? info.name : "";
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || name == "software";
        // The software renderer accepts the vsync flag but copies to the window at once.
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software;
        // The software renderer blends fastest from the layout of its target; accelerated
        // ones list their native layout first.
        textureFormat = 0;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            const Uint32 format = info.texture_formats[i];
            if (format == SDL_PIXELFORMAT_ARGB8888) {
                textureFormat = format;
                break;
            }
            if (!textureFormat && SDL_ISPIXELFORMAT_ALPHA(format) &&
                SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format))
                textureFormat = format;
        }
        if (!textureFormat)
            textureFormat = SDL_PIXELFORMAT_ARGB8888;
        path = software ? BatchPath::Copies : BatchPath::Geometry;
        SDL_GetRendererOutputSize(renderer, &width, &height);
    }

    Upload* upload(const Texture& texture) {
        if (void* handle = texture.getBackendHandle()) {
            auto* existing = static_cast<Upload*>(handle);
            if (existing->owner == registry.get())
                return existing;
        }
        const Image& image = texture.getImage();
        auto* entry = new Upload;
        entry->owner = registry.get();
        entry->pixels = &texture;
        entry->width = static_cast<float>(image.width);
        entry->height = static_cast<float>(image.height);
        SDL_Texture* sdlTexture = SDL_CreateTexture(
            renderer, textureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (sdlTexture) {
            const void* pixels = image.pixels.data();
            const int pitch = image.width * 4;
            if (textureFormat != SDL_PIXELFORMAT_RGBA32) {
                converted.resize(image.pixels.size());
                SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, pixels, pitch,
                                  textureFormat, converted.data(), pitch);
                pixels = converted.data();
            }
            SDL_UpdateTexture(sdlTexture, nullptr, pixels, pitch);
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
            entry->opaque = true;
            for (std::size_t i = 3; i < image.pixels.size() && entry->opaque; i += 4)
                entry->opaque = image.pixels[i] == 255;
            // Smooth scaling where it is cheap; the software renderer draws the design at
            // 1:1 and stays with the fast nearest-pixel path.
            SDL_SetTextureScaleMode(sdlTexture,
                                    software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            ++stats.uploads;
        } else {
            logMessage(LogPriority::Error, kTag, "cannot upload %dx%d texture %s: %s", image.width,
                       image.height, texture.getPath().c_str(), SDL_GetError());
        }
        entry->texture = sdlTexture;
        registry->uploads.insert(entry);
        std::weak_ptr<Registry> weak = registry;
        const_cast<Texture&>(texture).setBackendHandle(entry, [weak](void* handle) {
            auto* gone = static_cast<Upload*>(handle);
            if (std::shared_ptr<Registry> owner = weak.lock()) {
                owner->uploads.erase(gone);
                gone->destroyTextures();
            }
            delete gone;
        });
        return entry;
    }

    // Where `source` has any ink: its smallest enclosing rectangle, relative to `source`
    // (empty when it is all transparent).
    static SDL_Rect inkBox(Upload& upload, const SDL_Rect& source) {
        const std::uint64_t key = std::uint64_t(std::uint16_t(source.x)) << 48 |
                                  std::uint64_t(std::uint16_t(source.y)) << 32 |
                                  std::uint64_t(std::uint16_t(source.w)) << 16 |
                                  std::uint64_t(std::uint16_t(source.h));
        if (auto found = upload.inkBoxes.find(key); found != upload.inkBoxes.end())
            return found->second;
        const Image& image = upload.pixels->getImage();
        int x0 = source.w, y0 = source.h, x1 = -1, y1 = -1;
        for (int y = 0; y < source.h; ++y) {
            const int py = source.y + y;
            if (py < 0 || py >= image.height)
                continue;
            for (int x = 0; x < source.w; ++x) {
                const int px = source.x + x;
                if (px < 0 || px >= image.width ||
                    image.pixels[(static_cast<std::size_t>(py) * image.width + px) * 4 + 3] == 0)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        const SDL_Rect box =
            x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        upload.inkBoxes.emplace(key, box);
        return box;
    }

    void setBlend(Upload& upload, SDL_BlendMode blend) {
        if (blend == upload.blend)
            return;
        upload.blend = blend;
        SDL_SetTextureBlendMode(upload.texture, blend);
    }

    // The modulation for a copy, and the blending it needs.
    void setMod(Upload& upload, Color4B color) {
        setBlend(upload, upload.opaque && color.a == 255 && pixelSavings ? SDL_BLENDMODE_NONE
                                                                         : SDL_BLENDMODE_BLEND);
        if (sameColor(upload.mod, color))
            return;
        upload.mod = color;
        SDL_SetTextureColorMod(upload.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(upload.texture, color.a);
    }

    // The quad's area under its transform, in output pixels.
    PixelQuad toPixels(const AffineTransform& t, const Rect& area) const {
        const float a = sx * t.a, c = sx * t.c, tx = ox + sx * t.tx;
        const float b = -sy * t.b, d = -sy * t.d, ty = oy - sy * t.ty;
        const float x0 = area.origin.x;
        const float yTop = area.origin.y + area.size.height;
        const float w = area.size.width;
        const float h = area.size.height;
        PixelQuad q;
        q.origin = {a * x0 + c * yTop + tx, b * x0 + d * yTop + ty};
        q.ex = {a * w, b * w};
        q.ey = {-c * h, -d * h};
        const float xs[4] = {q.origin.x, q.origin.x + q.ex.x, q.origin.x + q.ey.x,
                             q.origin.x + q.ex.x + q.ey.x};
        const float ys[4] = {q.origin.y, q.origin.y + q.ex.y, q.origin.y + q.ey.y,
                             q.origin.y + q.ex.y + q.ey.y};
        q.minX = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
        q.maxX = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
        q.minY = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
        q.maxY = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
        return q;
    }

    bool visible(const PixelQuad& q) const {
        return !boundsEmpty && q.maxX > bounds.x && q.minX < bounds.x + bounds.w &&
               q.maxY > bounds.y && q.minY < bounds.y + bounds.h;
    }

    static bool axisAligned(const PixelQuad& q) {
        return std::fabs(q.ex.y) < 1e-3f && std::fabs(q.ey.x) < 1e-3f;
    }

    static SDL_Rect sourceRect(const Rect& source) {
        const int x = static_cast<int>(std::lround(source.origin.x));
        const int y = static_cast<int>(std::lround(source.origin.y));
        return {x, y, static_cast<int>(std::lround(source.origin.x + source.size.width)) - x,
                static_cast<int>(std::lround(source.origin.y + source.size.height)) - y};
    }

    // An upright rectangle; the software renderer truncates to whole pixels, so snap both
    // edges the same way and neighbouring tiles meet without a seam.
    SDL_FRect uprightRect(float x0, float y0, float x1, float y1) const {
        if (x1 < x0)
            std::swap(x0, x1);
        if (y1 < y0)
            std::swap(y0, y1);
        if (software) {
            x0 = snap(x0);
            y0 = snap(y0);
            x1 = snap(x1);
            y1 = snap(y1);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void record(const Recorded& call) {
        if (recording)
            recorded.push_back(call);
    }

    // One quad with the copy calls: plain, mirrored, or rotated; a skewed one as geometry.
    void copyQuad(Upload& upload, const TexturedQuad& quad, const PixelQuad& q) {
        const SDL_Rect source = sourceRect(quad.source);
        setMod(upload, quad.color);
        if (axisAligned(q)) {
            const SDL_FRect target =
                uprightRect(q.origin.x, q.origin.y, q.origin.x + q.ex.x, q.origin.y + q.ey.y);
            if (target.w <= 0.0f || target.h <= 0.0f)
                return;
            int flip = SDL_FLIP_NONE;
            if (q.ex.x < 0.0f)
                flip |= SDL_FLIP_HORIZONTAL;
            if (q.ey.y < 0.0f)
                flip |= SDL_FLIP_VERTICAL;
            const auto flips = static_cast<SDL_RendererFlip>(flip);
            if (fillHeld && flips == SDL_FLIP_NONE && upload.opaque && quad.color.a == 255) {
                heldCopies.push_back({&upload, source, target, quad.color});
            } else if (pixelSavings && software && !upload.opaque && flips == SDL_FLIP_NONE &&
                       target.w == static_cast<float>(source.w) &&
                       target.h == static_cast<float>(source.h)) {
                // A one-to-one copy blends nothing where its picture is fully transparent:
                // only its inked part is copied.
                const SDL_Rect ink = inkBox(upload, source);
                if (ink.w > 0 && ink.h > 0) {
                    flushHeld();
                    const SDL_Rect part{source.x + ink.x, source.y + ink.y, ink.w, ink.h};
                    const SDL_FRect onto{target.x + static_cast<float>(ink.x),
                                         target.y + static_cast<float>(ink.y),
                                         static_cast<float>(ink.w), static_cast<float>(ink.h)};
                    SDL_RenderCopyF(renderer, upload.texture, &part, &onto);
                }
            } else {
                flushHeld();
                if (flips == SDL_FLIP_NONE)
                    SDL_RenderCopyF(renderer, upload.texture, &source, &target);
                else
                    SDL_RenderCopyExF(renderer, upload.texture, &source, &target, 0.0, nullptr,
                                      flips);
            }
            ++stats.drawCalls;
            ++stats.quadsDrawn;
            record({flips == SDL_FLIP_NONE ? Recorded::Kind::Copy : Recorded::Kind::CopyEx,
                    upload.texture,
                    source,
                    target,
                    {},
                    0.0,
                    flips,
                    quad.color});
            return;
        }
        const float sideX = std::hypot(q.ex.x, q.ex.y);
        const float sideY = std::hypot(q.ey.x, q.ey.y);
        const float along = q.ex.x * q.ey.x + q.ex.y * q.ey.y;
        if (sideX <= 0.0f || sideY <= 0.0f || std::fabs(along) > 1e-3f * sideX * sideY) {
            geometry(upload, std::span<const TexturedQuad>(&quad, 1));
            return;
        }
        // Rotation is clockwise on screen; a mirror becomes a vertical flip before it.
        const double radians = std::atan2(q.ex.y, q.ex.x);
        const float upX = -std::sin(static_cast<float>(radians));
        const float upY = std::cos(static_cast<float>(radians));
        const auto flip = q.ey.x * upX + q.ey.y * upY < 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        const float cx = q.origin.x + (q.ex.x + q.ey.x) * 0.5f;
        const float cy = q.origin.y + (q.ex.y + q.ey.y) * 0.5f;
        const SDL_FRect target{cx - sideX * 0.5f, cy - sideY * 0.5f, sideX, sideY};
        const double degrees = radians * 180.0 / 3.14159265358979323846;
        flushHeld();
        SDL_RenderCopyExF(renderer, upload.texture, &source, &target, degrees, nullptr, flip);
        ++stats.drawCalls;
        ++stats.quadsDrawn;
        record({Recorded::Kind::CopyEx,
                upload.texture,
                source,
                target,
                {},
                degrees,
                flip,
                quad.color});
    }

    void pushQuadVertices(const Upload& upload, const TexturedQuad& quad, const PixelQuad& q) {
        const float u0 = quad.source.origin.x / upload.width;
        const float v0 = quad.source.origin.y / upload.height;
        const float u1 = (quad.source.origin.x + quad.source.size.width) / upload.width;
        const float v1 = (quad.source.origin.y + quad.source.size.height) / upload.height;
        const SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
        const SDL_FPoint o = q.origin;
        vertices.push_back({o, color, {u0, v0}});
        vertices.push_back({{o.x + q.ex.x, o.y + q.ex.y}, color, {u1, v0}});
        vertices.push_back({{o.x + q.ey.x, o.y + q.ey.y}, color, {u0, v1}});
        vertices.push_back({{o.x + q.ex.x + q.ey.x, o.y + q.ex.y + q.ey.y}, color, {u1, v1}});
    }

    void ensureIndices(std::size_t quadCount) {
        // Every quad is two triangles over its four vertices: 0 1 2, 2 1 3.
        for (std::size_t i = indices.size() / 6; i < quadCount; ++i) {
            const int base = static_cast<int>(i * 4);
            for (int k : {0, 1, 2, 2, 1, 3})
                indices.push_back(base + k);
        }
    }

    // SDL's software renderer turns upright geometry quads into copies, and gets those wrong
    // when the texture is turned a quarter (its x axis drawn upright).
    bool quarterTurned(const PixelQuad& q) const {
        return software && std::fabs(q.ex.x) < 1e-3f && std::fabs(q.ey.y) < 1e-3f;
    }

    // The visible quads of the run in one geometry call.
    void geometry(Upload& upload, std::span<const TexturedQuad> quads) {
        vertices.clear();
        std::size_t count = 0;
        for (const TexturedQuad& quad : quads) {
            const PixelQuad q = toPixels(quad.transform, quad.area);
            if (quad.color.a == 0 || !visible(q))
                continue;
            if (quarterTurned(q)) {
                // Drawing order is kept: what was gathered goes first.
                flushGeometry(upload, count);
                copyQuad(upload, quad, q);
                continue;
            }
            pushQuadVertices(upload, quad, q);
            ++count;
        }
        flushGeometry(upload, count);
    }

    void flushGeometry(Upload& upload, std::size_t& count) {
        if (count == 0)
            return;
        ensureIndices(count);
        // Geometry takes its colour from the vertices; the texture's own modulation must not
        // tint it a second time.
        flushHeld();
        setMod(upload, Color4B{});
        setBlend(upload, SDL_BLENDMODE_BLEND);  // vertex colours may carry any opacity
        SDL_RenderGeometry(renderer, upload.texture, vertices.data(),
                           static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(count * 6));
        ++stats.drawCalls;
        stats.quadsDrawn += count;
        vertices.clear();
        count = 0;
    }

    // Whether a fill of the output may wait to see what covers it.
    bool canHoldFill(const SDL_FRect& target, Color4B color) const {
        return pixelSavings && software && color.a == 255 && clips.empty() && target.x <= 0.0f &&
               target.y <= 0.0f && target.x + target.w >= static_cast<float>(width) &&
               target.y + target.h >= static_cast<float>(height);
    }

    void holdFill(const SDL_FRect& target, Color4B color) {
        // What it covers entirely needs no clear and no earlier fill.
        clearHeld = false;
        fillHeld = false;
        heldCopies.clear();
        fillHeld = true;
        heldFill = target;
        heldFillColor = color;
    }

    void flushHeld() {
        if (clearHeld) {
            clearHeld = false;
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        if (!fillHeld)
            return;
        fillHeld = false;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, heldFillColor.r, heldFillColor.g, heldFillColor.b,
                               heldFillColor.a);
        fillUncovered();
        if (!copyAsOneBlock()) {
            for (const HeldCopy& copy : heldCopies) {
                setMod(*copy.upload, copy.color);
                SDL_RenderCopyF(renderer, copy.upload->texture, &copy.source, &copy.target);
            }
        }
        heldCopies.clear();
    }

    // Held copies that are one picture laid edge to edge in a full block of rows and columns
    // (a floor of tiles) become a single copy from the picture repeated as often.
    bool copyAsOneBlock() {
        if (heldCopies.size() < 2)
            return false;
        const HeldCopy& first = heldCopies.front();
        const SDL_Rect& src = first.source;
        float x0 = first.target.x, y0 = first.target.y, x1 = x0, y1 = y0;
        for (const HeldCopy& copy : heldCopies) {
            const SDL_Rect& s = copy.source;
            if (copy.upload != first.upload || !sameColor(copy.color, first.color) ||
                s.x != src.x || s.y != src.y || s.w != src.w || s.h != src.h ||
                copy.target.w != static_cast<float>(src.w) ||
                copy.target.h != static_cast<float>(src.h))
                return false;
            x0 = std::min(x0, copy.target.x);
            y0 = std::min(y0, copy.target.y);
            x1 = std::max(x1, copy.target.x);
            y1 = std::max(y1, copy.target.y);
        }
        const float w = static_cast<float>(src.w);
        const float h = static_cast<float>(src.h);
        const int columns = static_cast<int>((x1 - x0) / w) + 1;
        const int rows = static_cast<int>((y1 - y0) / h) + 1;
        if (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) != heldCopies.size())
            return false;
        // Every copy on its own place of the block, none twice.
        blockSeen.assign(heldCopies.size(), false);
        for (const HeldCopy& copy : heldCopies) {
            const float cx = (copy.target.x - x0) / w;
            const float cy = (copy.target.y - y0) / h;
            const int c = static_cast<int>(cx);
            const int r = static_cast<int>(cy);
            if (static_cast<float>(c) != cx || static_cast<float>(r) != cy)
                return false;
            const auto at = static_cast<std::size_t>(r * columns + c);
            if (blockSeen[at])
                return false;
            blockSeen[at] = true;
        }
        Upload& upload = *first.upload;
        if (!ensureTiled(upload, src, columns, rows))
            return false;
        setMod(upload, first.color);
        SDL_SetTextureColorMod(upload.tiled, first.color.r, first.color.g, first.color.b);
        SDL_SetTextureAlphaMod(upload.tiled, first.color.a);
        const SDL_Rect source{0, 0, src.w * columns, src.h * rows};
        const SDL_FRect target{x0, y0, w * static_cast<float>(columns),
                               h * static_cast<float>(rows)};
        SDL_RenderCopyF(renderer, upload.tiled, &source, &target);
        return true;
    }

    bool ensureTiled(Upload& upload, const SDL_Rect& src, int columns, int rows) {
        const SDL_Rect& had = upload.tiledSource;
        if (upload.tiled && had.x == src.x && had.y == src.y && had.w == src.w && had.h == src.h &&
            upload.tiledColumns >= columns && upload.tiledRows >= rows)
            return true;
        const Image& image = upload.pixels->getImage();
        if (src.x < 0 || src.y < 0 || src.x + src.w > image.width || src.y + src.h > image.height)
            return false;
        columns = std::max(columns, upload.tiledColumns);
        rows = std::max(rows, upload.tiledRows);
        const int tiledWidth = src.w * columns;
        const int tiledHeight = src.h * rows;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(tiledWidth) * tiledHeight * 4);
        for (int y = 0; y < tiledHeight; ++y) {
            const std::uint8_t* from =
                &image.pixels[(static_cast<std::size_t>(src.y + y % src.h) * image.width + src.x) *
                              4];
            std::uint8_t* to = &rgba[static_cast<std::size_t>(y) * tiledWidth * 4];
            for (int c = 0; c < columns; ++c)
                std::copy(from, from + src.w * 4, to + static_cast<std::size_t>(c) * src.w * 4);
        }
        SDL_Texture* tiled = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STATIC,
                                               tiledWidth, tiledHeight);
        if (!tiled)
            return false;
        converted.resize(rgba.size());
        SDL_ConvertPixels(tiledWidth, tiledHeight, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                          tiledWidth * 4, textureFormat, converted.data(), tiledWidth * 4);
        SDL_UpdateTexture(tiled, nullptr, converted.data(), tiledWidth * 4);
        SDL_SetTextureBlendMode(tiled, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(tiled, SDL_ScaleModeNearest);
        if (upload.tiled)
            SDL_DestroyTexture(upload.tiled);
        upload.tiled = tiled;
        upload.tiledSource = src;
        upload.tiledColumns = columns;
        upload.tiledRows = rows;
        return true;
    }

    // Fills the held rectangle except where the held copies cover it, band by band between
    // the copies' top and bottom edges. Every edge is a whole pixel (software targets snap).
    void fillUncovered() {
        const SDL_FRect& f = heldFill;
        const float fx1 = f.x + f.w;
        const float fy1 = f.y + f.h;
        bandEdges.clear();
        bandEdges.push_back(f.y);
        bandEdges.push_back(fy1);
        for (const HeldCopy& copy : heldCopies) {
            bandEdges.push_back(std::clamp(copy.target.y, f.y, fy1));
            bandEdges.push_back(std::clamp(copy.target.y + copy.target.h, f.y, fy1));
        }
        std::sort(bandEdges.begin(), bandEdges.end());
        bandEdges.erase(std::unique(bandEdges.begin(), bandEdges.end()), bandEdges.end());
        for (std::size_t b = 0; b + 1 < bandEdges.size(); ++b) {
            const float y0 = bandEdges[b];
            const float y1 = bandEdges[b + 1];
            spans.clear();
            for (const HeldCopy& copy : heldCopies) {
                const SDL_FRect& t = copy.target;
                if (t.y <= y0 && t.y + t.h >= y1 && t.w > 0.0f)
                    spans.emplace_back(t.x, t.x + t.w);
            }
            std::sort(spans.begin(), spans.end());
            float cursor = f.x;
            auto fillTo = [&](float x) {
                if (x > cursor) {
                    const SDL_FRect part{cursor, y0, x - cursor, y1 - y0};
                    SDL_RenderFillRectF(renderer, &part);
                }
            };
            for (const auto& [x0, x1] : spans) {
                fillTo(std::min(x0, fx1));
                cursor = std::max(cursor, x1);
            }
            fillTo(fx1);
        }
    }

    void applyClip() {
        flushHeld();
        if (clips.empty()) {
            SDL_RenderSetClipRect(renderer, nullptr);
            bounds = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
            boundsEmpty = width <= 0 || height <= 0;
            record({Recorded::Kind::Unclip, nullptr, {}, {}, {}, 0.0, SDL_FLIP_NONE, {}});
            return;
        }
        const Clip& top = clips.back();
        boundsEmpty = top.empty;
        if (top.empty)
            return;  // nothing is drawn until it is popped, so SDL need not know
        SDL_RenderSetClipRect(renderer, &top.rect);
        bounds = {static_cast<float>(top.rect.x), static_cast<float>(top.rect.y),
                  static_cast<float>(top.rect.w), static_cast<float>(top.rect.h)};
        record({Recorded::Kind::Clip, nullptr, {}, {}, top.rect, 0.0, SDL_FLIP_NONE, {}});
    }
};

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SdlWindowView& window, bool vsync) {
    auto* sdlWindow = static_cast<SDL_Window*>(window.nativeWindow());
    // Our draws never reach past SDL, so it may queue and batch them.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!renderer) {
        logMessage(LogPriority::Info, kTag, "no accelerated renderer (%s); drawing in software",
                   SDL_GetError());
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    }
    if (!renderer) {
        logMessage(LogPriority::Error, kTag, "no renderer: %s", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->renderer = renderer;
    impl->describe();
    window.syncFrameSize();
    logMessage(LogPriority::Info, kTag, "%s renderer, %dx%d, vsync %s", impl->name.c_str(),
               impl->width, impl->height, impl->vsync ? "on" : "off");
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    // No alpha in the target, as in a window's frame buffer.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        logMessage(LogPriority::Error, kTag, "no offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logMessage(LogPriority::Error, kTag, "no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->renderer = renderer;
    impl->surface = surface;
    impl->describe();
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::string SdlRenderer::name() const {
    return impl_->name;
}

bool SdlRenderer::isSoftware() const {
    return impl_->software;
}

bool SdlRenderer::hasVsync() const {
    return impl_->vsync;
}

int SdlRenderer::outputWidth() const {
    return impl_->width;
}

int SdlRenderer::outputHeight() const {
    return impl_->height;
}

SdlRenderer::BatchPath SdlRenderer::batchPath() const {
    return impl_->path;
}

void SdlRenderer::setBatchPath(BatchPath path) {
    impl_->path = path;
}

const SdlRenderer::FrameStats& SdlRenderer::frameStats() const {
    return impl_->stats;
}

void SdlRenderer::beginFrame(const View& view) {
    Impl& m = *impl_;
    SDL_GetRendererOutputSize(m.renderer, &m.width, &m.height);
    const Size frame = view.getFrameSize();
    const float kx = frame.width > 0.0f ? static_cast<float>(m.width) / frame.width : 1.0f;
    const float ky = frame.height > 0.0f ? static_cast<float>(m.height) / frame.height : 1.0f;
    // The view maps frame pixels to design points; its inverse, scaled to the output.
    const Vec2 topLeft = view.framePointToDesign({0.0f, 0.0f});
    m.sx = view.getScaleX() * kx;
    m.sy = view.getScaleY() * ky;
    m.ox = -topLeft.x * m.sx;
    m.oy = topLeft.y * m.sy;

    m.stats = {};
    if (m.recording)
        m.recorded.clear();  // one frame's calls are kept
    m.clips.clear();
    m.fillHeld = false;
    m.clearHeld = false;
    m.heldCopies.clear();
    m.applyClip();
    m.clearHeld = true;
    if (!m.pixelSavings || !m.software)
        m.flushHeld();
}

void SdlRenderer::present() {
    impl_->flushHeld();
    SDL_RenderPresent(impl_->renderer);
}

bool SdlRenderer::readPixels(Image& out) const {
    const Impl& m = *impl_;
    if (m.width <= 0 || m.height <= 0)
        return false;
    impl_->flushHeld();  // the frame is read as it will be shown
    out.width = m.width;
    out.height = m.height;
    out.pixels.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height) * 4);
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             m.width * 4) != 0) {
        logMessage(LogPriority::Error, kTag, "cannot read the frame back: %s", SDL_GetError());
        return false;
    }
    // A target without alpha reads back with whatever its padding byte held.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return true;
}

void SdlRenderer::fillRect(const AffineTransform& transform, Size size, Color4B color) {
    Impl& m = *impl_;
    if (color.a == 0 || size.width <= 0.0f || size.height <= 0.0f)
        return;
    const PixelQuad q = m.toPixels(transform, Rect({0.0f, 0.0f}, size));
    if (!m.visible(q))
        return;
    const SDL_BlendMode blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (Impl::axisAligned(q)) {
        // A huge backdrop reaching far past the output is cut to it before SDL sees it.
        const SDL_FRect full =
            m.uprightRect(q.origin.x, q.origin.y, q.origin.x + q.ex.x, q.origin.y + q.ey.y);
        const float x0 = std::max(full.x, m.bounds.x);
        const float y0 = std::max(full.y, m.bounds.y);
        const float x1 = std::min(full.x + full.w, m.bounds.x + m.bounds.w);
        const float y1 = std::min(full.y + full.h, m.bounds.y + m.bounds.h);
        if (x1 <= x0 || y1 <= y0)
            return;
        const SDL_FRect target{x0, y0, x1 - x0, y1 - y0};
        if (m.canHoldFill(target, color)) {
            m.holdFill(target, color);
        } else {
            m.flushHeld();
            SDL_SetRenderDrawBlendMode(m.renderer, blend);
            SDL_SetRenderDrawColor(m.renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(m.renderer, &target);
        }
        ++m.stats.drawCalls;
        m.record({Recorded::Kind::Fill, nullptr, {}, target, {}, 0.0, SDL_FLIP_NONE, color});
        return;
    }
    m.flushHeld();
    SDL_SetRenderDrawBlendMode(m.renderer, blend);
    SDL_SetRenderDrawColor(m.renderer, color.r, color.g, color.b, color.a);
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const SDL_FPoint o = q.origin;
    const SDL_Vertex corners[4] = {
        {o, c, {0, 0}},
        {{o.x + q.ex.x, o.y + q.ex.y}, c, {0, 0}},
        {{o.x + q.ey.x, o.y + q.ey.y}, c, {0, 0}},
        {{o.x + q.ex.x + q.ey.x, o.y + q.ex.y + q.ey.y}, c, {0, 0}},
    };
    const int order[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(m.renderer, nullptr, corners, 4, order, 6);
    ++m.stats.drawCalls;
}

void SdlRenderer::drawQuad(const Texture& texture, const TexturedQuad& quad) {
    Impl& m = *impl_;
    ++m.stats.quadsSubmitted;
    const PixelQuad q = m.toPixels(quad.transform, quad.area);
    if (quad.color.a == 0 || !m.visible(q)) {
        ++m.stats.quadsCulled;
        return;
    }
    Upload* upload = m.upload(texture);
    if (!upload->texture)
        return;
    m.copyQuad(*upload, quad, q);
}

void SdlRenderer::drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) {
    Impl& m = *impl_;
    if (quads.empty())
        return;
    m.stats.quadsSubmitted += quads.size();
    Upload* upload = m.upload(texture);
    if (!upload->texture)
        return;
    if (m.path == BatchPath::Geometry) {
        const std::size_t before = m.stats.quadsDrawn;
        m.geometry(*upload, quads);
        m.stats.quadsCulled += quads.size() - (m.stats.quadsDrawn - before);
        return;
    }
    for (const TexturedQuad& quad : quads) {
        const PixelQuad q = m.toPixels(quad.transform, quad.area);
        if (quad.color.a == 0 || !m.visible(q)) {
            ++m.stats.quadsCulled;
            continue;
        }
        m.copyQuad(*upload, quad, q);
    }
}

void SdlRenderer::pushClip(const Rect& canvasRect) {
    Impl& m = *impl_;
    const float x0 = m.ox + m.sx * canvasRect.getMinX();
    const float x1 = m.ox + m.sx * canvasRect.getMaxX();
    const float y0 = m.oy - m.sy * canvasRect.getMaxY();
    const float y1 = m.oy - m.sy * canvasRect.getMinY();
    SDL_Rect rect;
    rect.x = static_cast<int>(std::lround(std::min(x0, x1)));
    rect.y = static_cast<int>(std::lround(std::min(y0, y1)));
    rect.w = static_cast<int>(std::lround(std::max(x0, x1))) - rect.x;
    rect.h = static_cast<int>(std::lround(std::max(y0, y1))) - rect.y;
    const SDL_Rect outer =
        m.clips.empty() ? SDL_Rect{0, 0, m.width, m.height} : m.clips.back().rect;
    const bool outerEmpty = !m.clips.empty() && m.clips.back().empty;
    SDL_Rect inside{};
    const bool overlaps = SDL_IntersectRect(&outer, &rect, &inside) == SDL_TRUE;
    m.clips.push_back({inside, outerEmpty || !overlaps});
    m.applyClip();
}

void SdlRenderer::popClip() {
    Impl& m = *impl_;
    if (m.clips.empty())
        return;
    m.clips.pop_back();
    m.applyClip();
}

void SdlRenderer::setPixelSavings(bool on) {
    impl_->pixelSavings = on;
}

void SdlRenderer::setRecording(bool on) {
    impl_->recording = on;
    if (on)
        impl_->recorded.clear();
}

std::size_t SdlRenderer::recordedCalls() const {
    return impl_->recorded.size();
}

void SdlRenderer::replayRecording() {
    Impl& m = *impl_;
    m.flushHeld();
    SDL_Renderer* r = m.renderer;
    // Every copy blended, as before opaque pictures skipped it: the floor of the frame as the
    // plain calls draw it.
    for (Upload* upload : m.registry->uploads)
        if (upload->texture)
            SDL_SetTextureBlendMode(upload->texture, SDL_BLENDMODE_BLEND);
    for (const Recorded& call : m.recorded) {
        switch (call.kind) {
            case Recorded::Kind::Fill:
                SDL_SetRenderDrawBlendMode(
                    r, call.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, call.color.r, call.color.g, call.color.b, call.color.a);
                SDL_RenderFillRectF(r, &call.target);
                break;
            case Recorded::Kind::Copy:
                SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                SDL_SetTextureAlphaMod(call.texture, call.color.a);
                SDL_RenderCopyF(r, call.texture, &call.source, &call.target);
                break;
            case Recorded::Kind::CopyEx:
                SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                SDL_SetTextureAlphaMod(call.texture, call.color.a);
                SDL_RenderCopyExF(r, call.texture, &call.source, &call.target, call.angle, nullptr,
                                  call.flip);
                break;
            case Recorded::Kind::Clip:
                SDL_RenderSetClipRect(r, &call.clip);
                break;
            case Recorded::Kind::Unclip:
                SDL_RenderSetClipRect(r, nullptr);
                break;
        }
    }
    // The textures' modulation and blending no longer match what the renderer remembers.
    for (Upload* upload : m.registry->uploads) {
        upload->mod = Color4B{0, 0, 0, 0};
        upload->blend = SDL_BLENDMODE_INVALID;
    }
}

}  // namespace eng
