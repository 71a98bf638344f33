// Uploading textures, and the modulation and blending kept on each upload.
#include "engine/backends/sdl/SdlRendererImpl.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

constexpr const char* kTag = "render";

}  // namespace

SdlUpload* SdlRenderer::Impl::upload(const Texture& texture) {
    if (BackendHandle* handle = texture.getBackendHandle()) {
        if (handle->owner == registry.get())
            return static_cast<SdlUpload*>(handle);
    }
    const Image& image = texture.getImage();
    auto* entry = new SdlUpload;
    entry->owner = registry.get();
    entry->pixels = &texture;
    entry->width = static_cast<float>(image.width);
    entry->height = static_cast<float>(image.height);
    SDL_Texture* sdlTexture = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STATIC,
                                                image.width, image.height);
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
        SDL_SetTextureScaleMode(sdlTexture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        ++stats.uploads;
    } else {
        logMessage(LogPriority::Error, kTag, "cannot upload %dx%d texture %s: %s", image.width,
                   image.height, texture.getPath().c_str(), SDL_GetError());
    }
    entry->texture = sdlTexture;
    registry->uploads.insert(entry);
    std::weak_ptr<SdlUploadRegistry> weak = registry;
    const_cast<Texture&>(texture).setBackendHandle(entry, [weak](BackendHandle* handle) {
        auto* gone = static_cast<SdlUpload*>(handle);
        if (std::shared_ptr<SdlUploadRegistry> owner = weak.lock()) {
            owner->uploads.erase(gone);
            gone->destroyTextures();
        }
        delete gone;
    });
    return entry;
}

SDL_Rect SdlRenderer::Impl::inkBox(SdlUpload& upload, const SDL_Rect& source) {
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
    const SDL_Rect box = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    upload.inkBoxes.emplace(key, box);
    return box;
}

void SdlRenderer::Impl::setBlend(SdlUpload& upload, SDL_BlendMode blend) {
    if (blend == upload.blend)
        return;
    upload.blend = blend;
    SDL_SetTextureBlendMode(upload.texture, blend);
}

void SdlRenderer::Impl::setMod(SdlUpload& upload, Color4B color) {
    setBlend(upload, upload.opaque && color.a == 255 && pixelSavings ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND);
    if (sameColor(upload.mod, color))
        return;
    upload.mod = color;
    SDL_SetTextureColorMod(upload.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(upload.texture, color.a);
}
}  // namespace eng
