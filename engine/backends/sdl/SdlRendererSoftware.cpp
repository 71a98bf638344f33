// Covered pixels (software renderer, pixel savings on): held fills and copies, and the tiled
// floor drawn as one copy.
#include "engine/backends/sdl/SdlRendererImpl.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace eng {

bool SdlRenderer::Impl::canHoldFill(const SDL_FRect& target, Color4B color) const {
    return pixelSavings && software && color.a == 255 && clips.empty() && target.x <= 0.0f &&
           target.y <= 0.0f && target.x + target.w >= static_cast<float>(width) &&
           target.y + target.h >= static_cast<float>(height);
}

void SdlRenderer::Impl::holdFill(const SDL_FRect& target, Color4B color) {
    // What it covers entirely needs no clear and no earlier fill.
    clearHeld = false;
    fillHeld = false;
    heldCopies.clear();
    fillHeld = true;
    heldFill = target;
    heldFillColor = color;
}

void SdlRenderer::Impl::flushHeld() {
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

bool SdlRenderer::Impl::copyAsOneBlock() {
    if (heldCopies.size() < 2)
        return false;
    const HeldCopy& first = heldCopies.front();
    const SDL_Rect& src = first.source;
    float x0 = first.target.x, y0 = first.target.y, x1 = x0, y1 = y0;
    for (const HeldCopy& copy : heldCopies) {
        const SDL_Rect& s = copy.source;
        if (copy.upload != first.upload || !sameColor(copy.color, first.color) || s.x != src.x ||
            s.y != src.y || s.w != src.w || s.h != src.h ||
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
    SdlUpload& upload = *first.upload;
    if (!ensureTiled(upload, src, columns, rows))
        return false;
    setMod(upload, first.color);
    SDL_SetTextureColorMod(upload.tiled, first.color.r, first.color.g, first.color.b);
    SDL_SetTextureAlphaMod(upload.tiled, first.color.a);
    const SDL_Rect source{0, 0, src.w * columns, src.h * rows};
    const SDL_FRect target{x0, y0, w * static_cast<float>(columns), h * static_cast<float>(rows)};
    SDL_RenderCopyF(renderer, upload.tiled, &source, &target);
    return true;
}

bool SdlRenderer::Impl::ensureTiled(SdlUpload& upload, const SDL_Rect& src, int columns, int rows) {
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
            &image.pixels[(static_cast<std::size_t>(src.y + y % src.h) * image.width + src.x) * 4];
        std::uint8_t* to = &rgba[static_cast<std::size_t>(y) * tiledWidth * 4];
        for (int c = 0; c < columns; ++c)
            std::copy(from, from + src.w * 4, to + static_cast<std::size_t>(c) * src.w * 4);
    }
    SDL_Texture* tiled = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STATIC,
                                           tiledWidth, tiledHeight);
    if (!tiled)
        return false;
    converted.resize(rgba.size());
    SDL_ConvertPixels(tiledWidth, tiledHeight, SDL_PIXELFORMAT_RGBA32, rgba.data(), tiledWidth * 4,
                      textureFormat, converted.data(), tiledWidth * 4);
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

void SdlRenderer::Impl::fillUncovered() {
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
}  // namespace eng
