// A TMX map: its header, tilesets, CSV and base64 layers and object groups, as the battle map
// loads it (beside the real tileset pictures, decoded as a window decodes them), and then the
// map built into tile layers and drawn once, every texture it draws with decoded.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/base/AffineTransform.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/TiledMap.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool tilesets = [] {
        namespace fs = std::filesystem;
        // Without a decoder no tileset has a picture and the map stops before its tiles.
        eng::installSdlImageDecoder();
        const fs::path from = fs::path(VANTOREL_CONTENT_DIR) / "map";
        const fs::path to = fs::path(fuzz::inputFolder()) / "map";
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().extension() == ".png")
                fs::copy_file(entry.path(), to / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        return true;
    }();
    (void)tilesets;
    eng::RefPtr<eng::TiledMap> map =
        eng::TiledMap::create(fuzz::useInput("map/fuzz.tmx", data, size));
    if (!map)
        return 0;
    map->getObjectGroup("zhangai");
    eng::RecordingRenderer renderer;
    map->visit(renderer, eng::AffineTransform::identity(), 255);
    for (const eng::RecordingRenderer::Call& call : renderer.calls())
        if (call.texture)
            call.texture->getImage();
    return 0;
}
