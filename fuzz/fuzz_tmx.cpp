// A TMX map: its header, tilesets, CSV and base64 layers and object groups, as the battle map
// loads it (beside the real tileset pictures).

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/tilemap/TiledMap.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool tilesets = [] {
        namespace fs = std::filesystem;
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
    if (map)
        map->getObjectGroup("zhangai");
    return 0;
}
