#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/TiledObjectGroup.h"

namespace eng {

// The top bits of a gid say how the tile is mirrored; the rest picks the tile.
namespace tile_flags {
inline constexpr std::uint32_t FlippedHorizontally = 0x80000000u;
inline constexpr std::uint32_t FlippedVertically = 0x40000000u;
inline constexpr std::uint32_t FlippedDiagonally = 0x20000000u;
inline constexpr std::uint32_t RotatedHexagonal120 = 0x10000000u;
inline constexpr std::uint32_t All = 0xF0000000u;
}  // namespace tile_flags

// What the reader accepts; beyond these a map is refused with a message rather than costing
// memory or overflowing arithmetic. 4096 tiles of 4096 pixels keep every point of a map within
// 2^24, where floats still hold whole numbers.
namespace tmx_limits {
inline constexpr int MaxMapTiles = 4096;             // columns or rows of a map or layer
inline constexpr int MaxTileSize = 4096;             // pixels, a tile's width or height
inline constexpr int MaxTileGap = 4096;              // pixels, a tileset's spacing or margin
inline constexpr int MaxTileOffset = 4096;           // pixels, either way
inline constexpr int MaxGroupDepth = 64;             // group layers inside group layers
inline constexpr double MaxCoordinate = 16777216.0;  // 2^24 points, objects and offsets
}  // namespace tmx_limits

// One tile of an image-collection tileset: a picture of its own.
struct TilesetImage {
    std::uint32_t id = 0;  // gid - firstGid
    std::string source;    // as the file writes it, for messages
    std::string path;      // resolved against the file that names it
    RefPtr<Texture> texture;
    RefPtr<Texture> transposedTexture;  // turned about its diagonal, when a map needs it
};

// Which way the cells of a layer are visited when they are drawn (Tiled's renderorder); it
// only shows where tiles overlap their neighbours.
enum class RenderOrder { RightDown, RightUp, LeftDown, LeftUp };

// One tileset: a picture cut into equal tiles, numbered from `firstGid` left to right, top to
// bottom, or a collection of pictures, one a tile. The parser fills what the file says; the map
// adds the textures and works out what the file leaves to the picture's size (columns, tile
// count).
struct Tileset {
    std::uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;  // pixels between neighbouring tiles
    int margin = 0;   // pixels around the whole grid
    int columns = 0;  // 0 until known
    int tileCount = 0;
    std::string imageSource;  // as the file writes it, for messages
    std::string imagePath;    // resolved against the file that names it
    std::string sourcePath;   // the .tsx file it was read from, resolved; empty when embedded
    RefPtr<Texture> texture;
    // The picture turned about its diagonal (x and y swapped), made only for tilesets that
    // diagonally flipped tiles use: such tiles are drawn from it.
    RefPtr<Texture> transposedTexture;
    bool hasDiagonalTiles = false;
    // The picture's colour that stands for transparent (trans="ff00ff"), if it has one.
    std::optional<Color3B> transparentColor;
    // <tileoffset>: pixels, y measured downward as in the file.
    int offsetX = 0;
    int offsetY = 0;
    // An image collection has no picture of its own; its tiles, sorted by id.
    std::vector<TilesetImage> images;

    bool isCollection() const { return imageSource.empty(); }
    bool holds(std::uint32_t gid) const {
        if (gid < firstGid)
            return false;
        if (isCollection())
            return imageOf(gid) != nullptr;
        return gid - firstGid < static_cast<std::uint32_t>(tileCount);
    }
    // The picture of a collection's tile, or null. `images` is sorted by id.
    const TilesetImage* imageOf(std::uint32_t gid) const {
        if (gid < firstGid)
            return nullptr;
        auto at = std::lower_bound(
            images.begin(), images.end(), gid - firstGid,
            [](const TilesetImage& image, std::uint32_t id) { return image.id < id; });
        return at != images.end() && at->id == gid - firstGid ? &*at : nullptr;
    }
    // Where tile `gid` lies in the picture: pixels, origin top left.
    Rect sourceRect(std::uint32_t gid) const {
        const std::int64_t id = gid - firstGid;
        const std::int64_t column = id % columns;
        const std::int64_t row = id / columns;
        return {static_cast<float>(margin + column * (tileWidth + spacing)),
                static_cast<float>(margin + row * (tileHeight + spacing)),
                static_cast<float>(tileWidth), static_cast<float>(tileHeight)};
    }
};

// One tile layer as the file describes it.
struct TileLayerInfo {
    std::string name;
    int width = 0;   // tiles
    int height = 0;  // tiles
    bool visible = true;
    float opacity = 1.0f;  // with the opacity of the groups it is in
    float offsetX = 0.0f;  // pixels, y measured downward as in the file; groups' added
    float offsetY = 0.0f;
    Color4B tint;  // tintcolor, multiplied with its groups'; white when none
    // Row by row from the top row, flip bits included.
    std::vector<std::uint32_t> gids;
};

struct TmxMapInfo {
    int width = 0;  // tiles
    int height = 0;
    int tileWidth = 0;  // points
    int tileHeight = 0;
    RenderOrder renderOrder = RenderOrder::RightDown;
    std::vector<Tileset> tilesets;      // by firstGid
    std::vector<TileLayerInfo> layers;  // in drawing order, bottom first, groups flattened
    std::vector<TiledObjectGroup> objectGroups;
};

}  // namespace eng
