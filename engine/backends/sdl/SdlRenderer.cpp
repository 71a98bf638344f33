#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/View.h"
#include "engine/backends/sdl/SdlRendererImpl.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "render";

}  // namespace

SdlRenderer::Impl::~Impl() {
    for (SdlUpload* upload : registry->uploads) {
        upload->destroyTextures();
        upload->owner = nullptr;
    }
    registry.reset();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
}

void SdlRenderer::Impl::describe() {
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
        if (!textureFormat && SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4 &&
            !SDL_ISPIXELFORMAT_FOURCC(format))
            textureFormat = format;
    }
    if (!textureFormat)
        textureFormat = SDL_PIXELFORMAT_ARGB8888;
    path = software ? BatchPath::Copies : BatchPath::Geometry;
    SDL_GetRendererOutputSize(renderer, &width, &height);
}

void SdlRenderer::Impl::applyClip() {
    flushHeld();
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        bounds = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
        boundsEmpty = width <= 0 || height <= 0;
        return;
    }
    const Clip& top = clips.back();
    boundsEmpty = top.empty;
    if (top.empty)
        return;  // nothing is drawn until it is popped, so SDL need not know
    SDL_RenderSetClipRect(renderer, &top.rect);
    bounds = {static_cast<float>(top.rect.x), static_cast<float>(top.rect.y),
              static_cast<float>(top.rect.w), static_cast<float>(top.rect.h)};
}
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
    const SdlPixelQuad q = m.toPixels(transform, Rect({0.0f, 0.0f}, size));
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
    const SdlPixelQuad q = m.toPixels(quad.transform, quad.area);
    if (quad.color.a == 0 || !m.visible(q)) {
        ++m.stats.quadsCulled;
        return;
    }
    SdlUpload* upload = m.upload(texture);
    if (!upload->texture)
        return;
    m.copyQuad(*upload, quad, q);
}

void SdlRenderer::drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) {
    Impl& m = *impl_;
    if (quads.empty())
        return;
    m.stats.quadsSubmitted += quads.size();
    SdlUpload* upload = m.upload(texture);
    if (!upload->texture)
        return;
    if (m.path == BatchPath::Geometry) {
        const std::size_t before = m.stats.quadsDrawn;
        m.geometry(*upload, quads);
        m.stats.quadsCulled += quads.size() - (m.stats.quadsDrawn - before);
        return;
    }
    for (const TexturedQuad& quad : quads) {
        const SdlPixelQuad q = m.toPixels(quad.transform, quad.area);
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

}  // namespace eng
