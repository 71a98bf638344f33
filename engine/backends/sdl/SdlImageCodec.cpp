/*
 * Moves PNG pictures between memory, files and the engine's plain RGBA images through SDL2_image.
 * The installed decoder turns encoded bytes into tightly packed rows of four bytes a pixel; the
 * writer wraps such an image in a surface and saves it. Either one returns false on failure with
 * the reason in the error string, and the decoder then leaves its output image untouched.
 */
#include "engine/backends/sdl/SdlImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/render/Image.h"

namespace eng {

namespace {

bool decodeWithSdl(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = SDL_GetError();
        return false;
    }
    // Only PNG is content; refusing other formats keeps a mislabelled file from slipping in.
    if (!IMG_isPNG(stream)) {
        SDL_RWclose(stream);
        error = "not a PNG file";
        return false;
    }
    SDL_Surface* decoded = IMG_LoadPNG_RW(stream);
    // The loader does not close the stream, so it is closed here whether or not decoding worked.
    SDL_RWclose(stream);
    if (!decoded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Row by row, because a surface's pitch may exceed its pixels: a width of 3 fills 12 bytes of
    // a row, and any padding after them must not reach the packed output.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) +
                static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

void installSdlImageDecoder() {
    setImageDecoder(decodeWithSdl);
}

}  // namespace eng

namespace eng {

bool writePng(const Image& image, const std::string& path, std::string& error) {
    // SDL trusts the size it is given, so the buffer must match it exactly: 2x2 needs 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "image has no pixels";
        return false;
    }
    // The surface borrows the image's pixels, so freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace eng
