#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

// One tile layer of a TiledMap. Its quads are laid out once when the layer is made and drawn
// every frame with one drawQuads call per tileset it uses; a frame only rewrites them when the
// layer has moved or changed colour, and never allocates.
//
// Column 0, row 0 is the top-left tile, as in the file; the layer is drawn y-up, so row 0 sits
// at the top of the map, also when the layer has fewer or more rows than the map (Tiled counts
// every layer's rows from the map's top edge). A tile taller or wider than the map's grid keeps its
// lower-left corner on its cell's lower-left corner, moved by its tileset's <tileoffset>. Flips are
// drawn as the editor combines them: the diagonal flip first (a quarter turn with a mirror), then
// the horizontal and vertical ones.
//
// Where no tile can reach past its cell the quads are grouped by tileset, one drawing call
// each; where some can (tall tiles, offsets, image collections) every cell is drawn in the
// map's render order, a new call wherever the picture changes, so overlaps look as in the
// editor.
class TileLayer : public Node {
  public:
    // `tilesets` must be sorted by firstGid and have their textures. Gids that no tileset holds
    // are reported against `tmxName` and left empty.
    // `mapRows` is the map's height in tiles. A tinted layer gets its tilesets with tinted
    // pictures (TintedTilesets); the node's own colour stays white.
    static RefPtr<TileLayer> create(const TileLayerInfo& info, std::span<const Tileset> tilesets,
                                    Size mapTileSize, int mapRows, RenderOrder order,
                                    const std::string& tmxName);

    // The layer's tintcolor (with its groups'), without alpha; white when it has none.
    Color3B getTint() const { return tint_; }
    int getLayerWidth() const { return width_; }  // tiles
    int getLayerHeight() const { return height_; }
    // The tile's gid without its flip bits; 0 for an empty cell or one outside the layer.
    std::uint32_t getTileGidAt(int column, int row) const;
    // The tile's flip bits (tile_flags); 0 outside the layer.
    std::uint32_t getTileFlagsAt(int column, int row) const;
    // Tiles that are drawn, over all tilesets, and the drawing calls they take.
    std::size_t getQuadCount() const { return quads_.size(); }
    std::size_t getBatchCount() const { return batches_.size(); }

    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    TileLayer() = default;

  private:
    // A run of quads_ that shares one texture.
    struct Batch {
        RefPtr<Texture> texture;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    void layOut(std::span<const Tileset> tilesets, Size mapTileSize, RenderOrder order,
                const std::string& tmxName);
    void addQuad(std::size_t cell, const Tileset& tileset, Size mapTileSize);

    int width_ = 0;
    int height_ = 0;
    int mapRows_ = 0;
    Color3B tint_;
    std::vector<std::uint32_t> gids_;  // as in the file, flip bits included
    std::vector<TexturedQuad> quads_;
    std::vector<Batch> batches_;
    // What quads_ were last stamped with; a frame that matches skips the rewrite.
    AffineTransform stampedTransform_;
    Color4B stampedColor_;
    bool stamped_ = false;
};

}  // namespace eng
