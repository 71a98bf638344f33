#include "engine/tilemap/TiledMap.h"

#include <algorithm>
#include <optional>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TmxParser.h"

namespace eng {

namespace {

// Gives the tileset its texture and works out the grid the picture holds.
bool attachTexture(Tileset& tileset, const std::string& tmxName) {
    const std::string what =
        "tileset \"" + tileset.name + "\" image \"" + tileset.imageSource + "\"";
    if (!FileUtils::getInstance().isFileExist(tileset.imagePath)) {
        reportContentError(tmxName, what + " not found");
        return false;
    }
    tileset.texture = TextureCache::getInstance().getTexture(tileset.imagePath);
    if (!tileset.texture) {
        reportContentError(tmxName, what + " does not load");
        return false;
    }
    const int usableWidth = tileset.texture->getPixelsWide() - 2 * tileset.margin + tileset.spacing;
    const int usableHeight =
        tileset.texture->getPixelsHigh() - 2 * tileset.margin + tileset.spacing;
    const int fitColumns = usableWidth / (tileset.tileWidth + tileset.spacing);
    const int fitRows = usableHeight / (tileset.tileHeight + tileset.spacing);
    if (tileset.columns == 0)
        tileset.columns = fitColumns;
    if (tileset.columns <= 0 || tileset.columns > fitColumns || fitRows <= 0) {
        reportContentError(tmxName, what + " is too small for its tiles");
        return false;
    }
    // A tile count beyond what the picture holds would read outside it.
    const int capacity = tileset.columns * fitRows;
    tileset.tileCount = tileset.tileCount == 0 ? capacity : std::min(tileset.tileCount, capacity);
    return true;
}

}  // namespace

RefPtr<TiledMap> TiledMap::create(const std::string& tmxName) {
    RefPtr<TiledMap> map = createWith(RefPtr<TiledMap>(new TiledMap()));
    if (!map || !map->load(tmxName))
        return nullptr;
    return map;
}

bool TiledMap::load(const std::string& tmxName) {
    fileName_ = tmxName;
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(tmxName);
    auto text = path.empty() ? std::nullopt : files.getStringFromFile(path);
    if (!text) {
        reportContentError(tmxName, "map file not found");
        return false;
    }
    TmxMapInfo info;
    if (!parseTmx(*text, tmxName, path, info))
        return false;
    for (Tileset& tileset : info.tilesets)
        if (!attachTexture(tileset, tmxName))
            return false;

    mapSize_ = Size(static_cast<float>(info.width), static_cast<float>(info.height));
    tileSize_ = Size(static_cast<float>(info.tileWidth), static_cast<float>(info.tileHeight));
    setContentSize({mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height});
    int z = 0;
    for (const TileLayerInfo& layerInfo : info.layers)
        addChild(TileLayer::create(layerInfo, info.tilesets, tileSize_, tmxName), z++);
    objectGroups_ = std::move(info.objectGroups);
    return true;
}

TileLayer* TiledMap::getLayer(std::string_view name) const {
    for (const auto& child : getChildren())
        if (child->getName() == name)
            if (auto* layer = dynamic_cast<TileLayer*>(child.get()))
                return layer;
    return nullptr;
}

const TiledObjectGroup* TiledMap::getObjectGroup(std::string_view name) const {
    for (const TiledObjectGroup& group : objectGroups_)
        if (group.getName() == name)
            return &group;
    reportContentError(fileName_, "no object group \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace eng
