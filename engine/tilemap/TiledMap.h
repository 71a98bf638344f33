#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tilemap/TileLayer.h"
#include "engine/tilemap/TiledObjectGroup.h"

namespace eng {

// A map made in the Tiled editor (a .tmx file): its tile layers are drawn as children, bottom
// layer first, and its object groups are kept for the game to read. The node's content size is
// the whole map in points, with its lower-left corner at the node's origin.
//
// Only orthogonal, finite maps are read. Tile data may be CSV, base64 (uncompressed, zlib, gzip
// or zstd) or the old one-element-per-tile XML; tilesets may be embedded or in .tsx files, one
// picture or a collection of pictures. Group layers are flattened into the layers and object
// groups they hold. docs/formats/tiled-map.md lists what is read and the limits.
class TiledMap : public Node {
  public:
    // The TMX file is found through FileUtils; tileset pictures and .tsx files are named
    // relative to it. Null, after one report naming the file, when the map can't be used;
    // a single broken layer is reported and left out instead.
    static RefPtr<TiledMap> create(const std::string& tmxName);

    const std::string& getFileName() const { return fileName_; }
    Size getMapSize() const { return mapSize_; }    // tiles
    Size getTileSize() const { return tileSize_; }  // points

    // Null when the map has no layer of that name (not reported: layers may be optional).
    TileLayer* getLayer(std::string_view name) const;
    // Null when the map has no group of that name; that is reported once, naming the file and
    // the group, because the game relies on its groups.
    const TiledObjectGroup* getObjectGroup(std::string_view name) const;
    const std::vector<TiledObjectGroup>& getObjectGroups() const { return objectGroups_; }

  protected:
    TiledMap() = default;

  private:
    bool load(const std::string& tmxName);

    std::string fileName_;
    Size mapSize_;
    Size tileSize_;
    std::vector<TiledObjectGroup> objectGroups_;
};

}  // namespace eng
