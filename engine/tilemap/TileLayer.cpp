#include "engine/tilemap/TileLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentError.h"

namespace eng {

namespace {

bool sameTransform(const AffineTransform& p, const AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// The tileset that holds `gid`, or -1.
int tilesetIndexOf(std::span<const Tileset> tilesets, std::uint32_t gid) {
    auto after = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                                  [](std::uint32_t g, const Tileset& t) { return g < t.firstGid; });
    if (after == tilesets.begin())
        return -1;
    const auto index = static_cast<int>(after - tilesets.begin()) - 1;
    return tilesets[static_cast<std::size_t>(index)].holds(gid) ? index : -1;
}

}  // namespace

RefPtr<TileLayer> TileLayer::create(const TileLayerInfo& info, std::span<const Tileset> tilesets,
                                    Size mapTileSize, const std::string& tmxName) {
    RefPtr<TileLayer> layer = createWith(RefPtr<TileLayer>(new TileLayer()));
    if (!layer)
        return nullptr;
    layer->setName(info.name);
    layer->width_ = info.width;
    layer->height_ = info.height;
    layer->gids_ = info.gids;
    layer->setVisible(info.visible);
    layer->setOpacity(static_cast<std::uint8_t>(std::lround(info.opacity * 255.0f)));
    // The file's offset points down; ours up.
    layer->setPosition(info.offsetX, -info.offsetY);
    layer->setContentSize({static_cast<float>(info.width) * mapTileSize.width,
                           static_cast<float>(info.height) * mapTileSize.height});
    layer->layOut(tilesets, mapTileSize, tmxName);
    return layer;
}

void TileLayer::layOut(std::span<const Tileset> tilesets, Size mapTileSize,
                       const std::string& tmxName) {
    const std::string what = "layer \"" + getName() + "\"";
    std::vector<int> tilesetOf(gids_.size(), -1);
    std::vector<std::size_t> perTileset(tilesets.size(), 0);
    bool reportedStray = false;
    bool reportedDiagonal = false;
    for (std::size_t i = 0; i < gids_.size(); ++i) {
        const std::uint32_t gid = gids_[i] & ~tile_flags::All;
        if (gid == 0)
            continue;
        const int index = tilesetIndexOf(tilesets, gid);
        if (index < 0) {
            if (!reportedStray)
                reportContentError(
                    tmxName, what + ": tile " + std::to_string(gid) + " at column " +
                                 std::to_string(i % static_cast<std::size_t>(width_)) + ", row " +
                                 std::to_string(i / static_cast<std::size_t>(width_)) +
                                 " is in no tileset; left empty");
            reportedStray = true;
            continue;
        }
        if ((gids_[i] & tile_flags::FlippedDiagonally) != 0 && !reportedDiagonal) {
            reportContentError(tmxName, what +
                                            " has rotated (diagonally flipped) tiles; they "
                                            "are drawn unrotated");
            reportedDiagonal = true;
        }
        tilesetOf[i] = index;
        ++perTileset[static_cast<std::size_t>(index)];
    }

    // One run per tileset; inside a run, the top row first so that lower rows overlap
    // taller tiles above them, as the editor shows them.
    std::size_t total = 0;
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        if (perTileset[t] == 0)
            continue;
        batches_.push_back(Batch{tilesets[t].texture, total, perTileset[t]});
        total += perTileset[t];
    }
    quads_.reserve(total);
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        if (perTileset[t] == 0)
            continue;
        const Tileset& tileset = tilesets[t];
        for (std::size_t i = 0; i < gids_.size(); ++i) {
            if (tilesetOf[i] != static_cast<int>(t))
                continue;
            const auto column = static_cast<int>(i % static_cast<std::size_t>(width_));
            const auto row = static_cast<int>(i / static_cast<std::size_t>(width_));
            TexturedQuad quad;
            quad.source = tileset.sourceRect(gids_[i] & ~tile_flags::All);
            quad.area =
                Rect(static_cast<float>(column) * mapTileSize.width,
                     static_cast<float>(height_ - 1 - row) * mapTileSize.height,
                     static_cast<float>(tileset.tileWidth), static_cast<float>(tileset.tileHeight));
            // A flip mirrors the tile inside its own area: a negative width or height.
            if ((gids_[i] & tile_flags::FlippedHorizontally) != 0) {
                quad.area.origin.x += quad.area.size.width;
                quad.area.size.width = -quad.area.size.width;
            }
            if ((gids_[i] & tile_flags::FlippedVertically) != 0) {
                quad.area.origin.y += quad.area.size.height;
                quad.area.size.height = -quad.area.size.height;
            }
            quads_.push_back(quad);
        }
    }
}

std::uint32_t TileLayer::getTileGidAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_)
        return 0;
    return gids_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)] &
           ~tile_flags::All;
}

std::uint32_t TileLayer::getTileFlagsAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_)
        return 0;
    return gids_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)] &
           tile_flags::All;
}

void TileLayer::draw(Renderer& renderer, const AffineTransform& worldTransform,
                     std::uint8_t opacity) {
    const Color3B c = getColor();
    const Color4B color{c.r, c.g, c.b, opacity};
    if (!stamped_ || !sameTransform(worldTransform, stampedTransform_) || color != stampedColor_) {
        for (TexturedQuad& quad : quads_) {
            quad.transform = worldTransform;
            quad.color = color;
        }
        stampedTransform_ = worldTransform;
        stampedColor_ = color;
        stamped_ = true;
    }
    for (const Batch& batch : batches_)
        renderer.drawQuads(*batch.texture,
                           std::span<const TexturedQuad>(quads_).subspan(batch.first, batch.count));
}

}  // namespace eng
