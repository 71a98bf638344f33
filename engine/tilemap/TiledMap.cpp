#include "engine/tilemap/TiledMap.h"

#include <algorithm>
#include <optional>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TileTint.h"
#include "engine/tilemap/TmxParser.h"

namespace eng {

namespace {

// The picture with every pixel of the tileset's transparent colour made clear. A copy of its
// own, so that other users of the same picture still see it as it is.
RefPtr<Texture> keyedTexture(const Texture& texture, Color3B key) {
    Image image = texture.getImage();
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::uint8_t* p = &image.pixels[i];
        if (p[0] == key.r && p[1] == key.g && p[2] == key.b)
            p[0] = p[1] = p[2] = p[3] = 0;
    }
    return Texture::create(std::move(image), texture.getPath());
}

// The picture turned about its diagonal: pixel (x, y) moves to (y, x). Diagonally flipped
// tiles are cut from it, so drawing them needs no rotation from the backend (whose quarter
// turns may land a pixel off).
RefPtr<Texture> transposedTexture(const Texture& texture) {
    const Image& image = texture.getImage();
    Image turned;
    turned.width = image.height;
    turned.height = image.width;
    turned.pixels.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::copy_n(&image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4], 4,
                        &turned.pixels[(static_cast<std::size_t>(x) * turned.width + y) * 4]);
    return Texture::create(std::move(turned), texture.getPath());
}

RefPtr<Texture> loadPicture(const std::string& path, const std::string& tmxName,
                            const std::string& what) {
    if (!FileUtils::getInstance().isFileExist(path)) {
        reportContentError(tmxName, what + " not found");
        return nullptr;
    }
    RefPtr<Texture> texture = TextureCache::getInstance().getTexture(path);
    if (!texture)
        reportContentError(tmxName, what + " does not load");
    return texture;
}

// An image collection's pictures, one a tile. A tile whose picture is missing is reported and
// its cells stay empty; the rest of the map still loads.
void attachCollection(Tileset& tileset, const std::string& tmxName) {
    for (TilesetImage& image : tileset.images) {
        image.texture =
            loadPicture(image.path, tmxName,
                        "tileset \"" + tileset.name + "\" tile " + std::to_string(image.id) +
                            " image \"" + image.source + "\"");
        if (image.texture && tileset.hasDiagonalTiles)
            image.transposedTexture = transposedTexture(*image.texture);
    }
}

// Which tilesets have diagonally flipped tiles in some layer, and so need a turned picture.
void markDiagonalTiles(TmxMapInfo& info) {
    for (const TileLayerInfo& layer : info.layers)
        for (std::uint32_t gid : layer.gids) {
            if ((gid & tile_flags::FlippedDiagonally) == 0)
                continue;
            const std::uint32_t id = gid & ~tile_flags::All;
            for (auto t = info.tilesets.rbegin(); t != info.tilesets.rend(); ++t)
                if (t->firstGid <= id) {
                    t->hasDiagonalTiles = true;
                    break;
                }
        }
}

// Gives the tileset its texture and works out the grid the picture holds.
bool attachTexture(Tileset& tileset, const std::string& tmxName) {
    if (tileset.isCollection()) {
        attachCollection(tileset, tmxName);
        return true;
    }
    const std::string what =
        "tileset \"" + tileset.name + "\" image \"" + tileset.imageSource + "\"";
    tileset.texture = loadPicture(tileset.imagePath, tmxName, what);
    if (!tileset.texture)
        return false;
    if (tileset.transparentColor)
        tileset.texture = keyedTexture(*tileset.texture, *tileset.transparentColor);
    if (tileset.hasDiagonalTiles)
        tileset.transposedTexture = transposedTexture(*tileset.texture);
    // In 64 bits: margins and spacing are bounded, but their sums with the picture's size need
    // not fit an int.
    const std::int64_t usableWidth = std::int64_t{tileset.texture->getPixelsWide()} -
                                     2 * std::int64_t{tileset.margin} + tileset.spacing;
    const std::int64_t usableHeight = std::int64_t{tileset.texture->getPixelsHigh()} -
                                      2 * std::int64_t{tileset.margin} + tileset.spacing;
    const std::int64_t fitColumns =
        std::max<std::int64_t>(usableWidth, 0) / (tileset.tileWidth + tileset.spacing);
    const std::int64_t fitRows =
        std::max<std::int64_t>(usableHeight, 0) / (tileset.tileHeight + tileset.spacing);
    if (tileset.columns == 0)
        tileset.columns = static_cast<int>(fitColumns);
    if (tileset.columns <= 0 || tileset.columns > fitColumns || fitRows <= 0) {
        reportContentError(tmxName, what + " is too small for its tiles");
        return false;
    }
    // A tile count beyond what the picture holds would read outside it.
    const std::int64_t capacity =
        std::min<std::int64_t>(std::int64_t{tileset.columns} * fitRows, ~tile_flags::All);
    tileset.tileCount = static_cast<int>(
        tileset.tileCount == 0 ? capacity : std::min<std::int64_t>(tileset.tileCount, capacity));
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
    markDiagonalTiles(info);
    for (Tileset& tileset : info.tilesets)
        if (!attachTexture(tileset, tmxName))
            return false;

    mapSize_ = Size(static_cast<float>(info.width), static_cast<float>(info.height));
    tileSize_ = Size(static_cast<float>(info.tileWidth), static_cast<float>(info.tileHeight));
    setContentSize({mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height});
    int z = 0;
    TintedTilesets tinted(info.tilesets);
    for (const TileLayerInfo& layerInfo : info.layers) {
        const Color3B tint{layerInfo.tint.r, layerInfo.tint.g, layerInfo.tint.b};
        addChild(TileLayer::create(layerInfo, tinted.forLayer(tint, layerInfo.gids), tileSize_,
                                   info.height, info.renderOrder, tmxName),
                 z++);
    }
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
