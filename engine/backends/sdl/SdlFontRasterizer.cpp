#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/text/FontFiles.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {

bool ttfReady() {
    // SDL2_ttf needs one global start; fonts are closed by their rasterizer, and the library
    // stays up for the life of the process.
    static const bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0)
            return true;
        reportContentError("SDL2_ttf", std::string("could not start (") + TTF_GetError() + ")");
        return false;
    }();
    return ready;
}

}  // namespace

struct SdlFontRasterizer::Fonts {
    ~Fonts() {
        // A fallback entry shares the font of the entry it fell back on.
        for (auto& [key, entry] : open)
            if (entry.font && entry.file == key.first)
                TTF_CloseFont(entry.font);
    }

    struct OpenFont {
        TTF_Font* font = nullptr;  // null: neither the file nor the fallback opened
        std::string file;          // the file actually drawn from
    };

    const OpenFont& openFont(const std::string& file, int size) {
        static const OpenFont none;
        if (file.empty() || !ttfReady())
            return none;
        auto key = std::make_pair(file, size);
        if (auto it = open.find(key); it != open.end())
            return it->second;
        OpenFont result{TTF_OpenFont(file.c_str(), size), file};
        if (!result.font) {
            reportContentError(file,
                               std::string("font could not be opened (") + TTF_GetError() + ")");
            // Fall back on the default font, unless that is the one failing.
            if (file != files.sansFile())
                result = openFont(files.sansFile(), size);
        }
        return open.emplace(std::move(key), std::move(result)).first->second;
    }

    const OpenFont& fontFor(const std::string& text, const std::string& name, float points) {
        int size = std::max(1, static_cast<int>(std::lround(points)));
        const OpenFont& named = openFont(files.fileForName(name), size);
        if (auto cjkPoint = firstCjkCodePoint(text)) {
            if (!named.font || !TTF_GlyphIsProvided32(named.font, *cjkPoint)) {
                const OpenFont& cjkFont = openFont(files.cjkFile(), size);
                if (cjkFont.font)
                    return cjkFont;
            }
        }
        return named;
    }

    FontFiles files;
    std::map<std::pair<std::string, int>, OpenFont> open;
};

SdlFontRasterizer::SdlFontRasterizer() : fonts_(std::make_unique<Fonts>()) {}

SdlFontRasterizer::~SdlFontRasterizer() = default;

std::string SdlFontRasterizer::fontFileFor(const std::string& text, const std::string& fontName) {
    const Fonts::OpenFont& font = fonts_->fontFor(text, fontName, 12);
    return font.font ? font.file : std::string();
}

Size SdlFontRasterizer::measure(const std::string& text, const std::string& fontName,
                                float fontSize) {
    TTF_Font* font = fonts_->fontFor(text, fontName, fontSize).font;
    if (!font)
        return {};
    if (text.empty())
        return {0, static_cast<float>(TTF_FontHeight(font))};
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlFontRasterizer::render(const std::string& text, const std::string& fontName, float fontSize,
                               Color4B color, Image& out, std::string& error) {
    TTF_Font* font = fonts_->fontFor(text, fontName, fontSize).font;
    if (!font) {
        error = "no font to draw with";
        return false;
    }
    if (text.empty()) {
        error = "empty text";
        return false;
    }
    // Opaque colour here; the alpha is applied below, the same way for every SDL2_ttf version.
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255});
    if (!drawn) {
        error = TTF_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (color.a != 255)
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            out.pixels[i] = static_cast<std::uint8_t>(out.pixels[i] * color.a / 255);
    return true;
}

void installSdlFontRasterizer() {
    setFontRasterizer(std::make_shared<SdlFontRasterizer>());
}

}  // namespace eng
