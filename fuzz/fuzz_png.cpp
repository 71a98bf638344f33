// A picture, through the texture loader the sprites use, with the real decoder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool decoder = [] {
        eng::installSdlImageDecoder();
        return true;
    }();
    (void)decoder;
    // The input first: it empties the cache, which must not be held across that.
    const std::string name = fuzz::useInput("fuzz.png", data, size);
    eng::TextureCache::getInstance().getTexture(name);
    return 0;
}
