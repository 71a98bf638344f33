#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// One tileset: a picture cut into equal tiles, numbered from `firstGid` left to right, top to
// bottom. The parser fills what the file says; the map adds the texture and works out what the
// file leaves to the picture's size (columns, tile count).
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
    RefPtr<Texture> texture;

    bool holds(std::uint32_t gid) const {
        return gid >= firstGid && gid - firstGid < static_cast<std::uint32_t>(tileCount);
    }
    // Where tile `gid` lies in the picture: pixels, origin top left.
    Rect sourceRect(std::uint32_t gid) const {
        const int id = static_cast<int>(gid - firstGid);
        const int column = id % columns;
        const int row = id / columns;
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
    float opacity = 1.0f;
    float offsetX = 0.0f;  // pixels, y measured downward as in the file
    float offsetY = 0.0f;
    // Row by row from the top row, flip bits included.
    std::vector<std::uint32_t> gids;
};

struct TmxMapInfo {
    int width = 0;  // tiles
    int height = 0;
    int tileWidth = 0;  // points
    int tileHeight = 0;
    std::vector<Tileset> tilesets;      // by firstGid
    std::vector<TileLayerInfo> layers;  // in drawing order, bottom first
    std::vector<TiledObjectGroup> objectGroups;
};

}  // namespace eng
