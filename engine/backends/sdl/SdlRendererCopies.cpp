// Quads in output pixels, and the copy and geometry calls that draw them.
#include "engine/backends/sdl/SdlRendererImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace eng {

SdlPixelQuad SdlRenderer::Impl::toPixels(const AffineTransform& t, const Rect& area) const {
    const float a = sx * t.a, c = sx * t.c, tx = ox + sx * t.tx;
    const float b = -sy * t.b, d = -sy * t.d, ty = oy - sy * t.ty;
    const float x0 = area.origin.x;
    const float yTop = area.origin.y + area.size.height;
    const float w = area.size.width;
    const float h = area.size.height;
    SdlPixelQuad q;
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

bool SdlRenderer::Impl::visible(const SdlPixelQuad& q) const {
    return !boundsEmpty && q.maxX > bounds.x && q.minX < bounds.x + bounds.w && q.maxY > bounds.y &&
           q.minY < bounds.y + bounds.h;
}

bool SdlRenderer::Impl::axisAligned(const SdlPixelQuad& q) {
    return std::fabs(q.ex.y) < 1e-3f && std::fabs(q.ey.x) < 1e-3f;
}

SDL_Rect SdlRenderer::Impl::sourceRect(const Rect& source) {
    const int x = static_cast<int>(std::lround(source.origin.x));
    const int y = static_cast<int>(std::lround(source.origin.y));
    return {x, y, static_cast<int>(std::lround(source.origin.x + source.size.width)) - x,
            static_cast<int>(std::lround(source.origin.y + source.size.height)) - y};
}

SDL_FRect SdlRenderer::Impl::uprightRect(float x0, float y0, float x1, float y1) const {
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    if (software) {
        x0 = snapToPixel(x0);
        y0 = snapToPixel(y0);
        x1 = snapToPixel(x1);
        y1 = snapToPixel(y1);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::Impl::copyQuad(SdlUpload& upload, const TexturedQuad& quad,
                                 const SdlPixelQuad& q) {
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
                SDL_RenderCopyExF(renderer, upload.texture, &source, &target, 0.0, nullptr, flips);
        }
        ++stats.drawCalls;
        ++stats.quadsDrawn;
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
}

void SdlRenderer::Impl::pushQuadVertices(const SdlUpload& upload, const TexturedQuad& quad,
                                         const SdlPixelQuad& q) {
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

void SdlRenderer::Impl::ensureIndices(std::size_t quadCount) {
    // Every quad is two triangles over its four vertices: 0 1 2, 2 1 3.
    for (std::size_t i = indices.size() / 6; i < quadCount; ++i) {
        const int base = static_cast<int>(i * 4);
        for (int k : {0, 1, 2, 2, 1, 3})
            indices.push_back(base + k);
    }
}

bool SdlRenderer::Impl::quarterTurned(const SdlPixelQuad& q) const {
    return software && std::fabs(q.ex.x) < 1e-3f && std::fabs(q.ey.y) < 1e-3f;
}

void SdlRenderer::Impl::geometry(SdlUpload& upload, std::span<const TexturedQuad> quads) {
    vertices.clear();
    std::size_t count = 0;
    for (const TexturedQuad& quad : quads) {
        const SdlPixelQuad q = toPixels(quad.transform, quad.area);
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

void SdlRenderer::Impl::flushGeometry(SdlUpload& upload, std::size_t& count) {
    if (count == 0)
        return;
    ensureIndices(count);
    // Geometry takes its colour from the vertices; the texture's own modulation must not
    // tint it a second time.
    flushHeld();
    setMod(upload, Color4B{});
    setBlend(upload, SDL_BLENDMODE_BLEND);  // vertex colours may carry any opacity
    SDL_RenderGeometry(renderer, upload.texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(count * 6));
    ++stats.drawCalls;
    stats.quadsDrawn += count;
    vertices.clear();
    count = 0;
}
}  // namespace eng
