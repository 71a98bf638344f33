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
                                    Size mapTileSize, int mapRows, RenderOrder order,
                                    const std::string& tmxName) {
    RefPtr<TileLayer> layer = createWith(RefPtr<TileLayer>(new TileLayer()));
    if (!layer)
        return nullptr;
    layer->setName(info.name);
    layer->width_ = info.width;
    layer->height_ = info.height;
    layer->mapRows_ = mapRows;
    layer->gids_ = info.gids;
    layer->setVisible(info.visible);
    // A tint's alpha fades the layer as its opacity does.
    layer->setOpacity(
        static_cast<std::uint8_t>(std::lround(info.opacity * static_cast<float>(info.tint.a))));
    // The tint's colour is already in the tilesets' pictures (see TileTint.h).
    layer->tint_ = {info.tint.r, info.tint.g, info.tint.b};
    // The file's offset points down; ours up.
    layer->setPosition(info.offsetX, -info.offsetY);
    layer->setContentSize({static_cast<float>(info.width) * mapTileSize.width,
                           static_cast<float>(info.height) * mapTileSize.height});
    layer->layOut(tilesets, mapTileSize, order, tmxName);
    return layer;
}

namespace {

// What a cell's gid draws: which picture, which part of it. A diagonally flipped tile is drawn
// from the picture turned about its diagonal, so no backend has to rotate anything.
struct TileLook {
    Texture* texture = nullptr;
    Rect source;
};

Rect transposed(const Rect& r) {
    return {r.origin.y, r.origin.x, r.size.height, r.size.width};
}

TileLook lookOf(const Tileset& tileset, std::uint32_t gid, bool diagonal) {
    if (!tileset.isCollection()) {
        if (!diagonal)
            return {tileset.texture.get(), tileset.sourceRect(gid)};
        return {tileset.transposedTexture.get(), transposed(tileset.sourceRect(gid))};
    }
    const TilesetImage* image = tileset.imageOf(gid);
    if (!image)
        return {};
    Texture* texture = diagonal ? image->transposedTexture.get() : image->texture.get();
    if (!texture)
        return {};
    return {texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)};
}

// Whether a tileset's tiles can reach past their cell, so that neighbours overlap and the
// order of drawing shows.
bool mayOverhang(const Tileset& tileset, Size grid, bool turned) {
    if (tileset.isCollection() || tileset.offsetX != 0 || tileset.offsetY != 0)
        return true;
    const auto w = static_cast<float>(tileset.tileWidth);
    const auto h = static_cast<float>(tileset.tileHeight);
    if (turned)
        return std::max(w, h) > std::min(grid.width, grid.height);
    return w > grid.width || h > grid.height;
}

}  // namespace

void TileLayer::layOut(std::span<const Tileset> tilesets, Size mapTileSize, RenderOrder order,
                       const std::string& tmxName) {
    const std::string what = "layer \"" + getName() + "\"";
    std::vector<int> tilesetOf(gids_.size(), -1);
    std::vector<std::size_t> perTileset(tilesets.size(), 0);
    std::vector<bool> turnedIn(tilesets.size(), false);
    bool reportedStray = false;
    bool reportedMissingImage = false;
    for (std::size_t i = 0; i < gids_.size(); ++i) {
        const std::uint32_t gid = gids_[i] & ~tile_flags::All;
        if (gid == 0)
            continue;
        const int index = tilesetIndexOf(tilesets, gid);
        // The first cell of each kind of problem is reported, not every one.
        auto reportOnce = [&](bool& reported, const char* problem) {
            if (!reported)
                reportContentError(
                    tmxName, what + ": tile " + std::to_string(gid) + " at column " +
                                 std::to_string(i % static_cast<std::size_t>(width_)) + ", row " +
                                 std::to_string(i / static_cast<std::size_t>(width_)) + problem);
            reported = true;
        };
        if (index < 0) {
            reportOnce(reportedStray, " is in no tileset; left empty");
            continue;
        }
        const auto t = static_cast<std::size_t>(index);
        if (!lookOf(tilesets[t], gid, (gids_[i] & tile_flags::FlippedDiagonally) != 0).texture) {
            // An image-collection tile whose picture did not load (already reported).
            reportOnce(reportedMissingImage, " has no picture; such cells are left empty");
            continue;
        }
        tilesetOf[i] = index;
        ++perTileset[t];
        if ((gids_[i] & tile_flags::FlippedDiagonally) != 0)
            turnedIn[t] = true;
    }

    bool overhang = false;
    std::size_t total = 0;
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        total += perTileset[t];
        if (perTileset[t] != 0 && mayOverhang(tilesets[t], mapTileSize, turnedIn[t]))
            overhang = true;
    }
    quads_.reserve(total);

    if (!overhang) {
        // Nothing reaches past its cell, so the order between tilesets cannot show: one run
        // per tileset, in firstgid order, each one drawing call.
        for (std::size_t t = 0; t < tilesets.size(); ++t) {
            if (perTileset[t] == 0)
                continue;
            // Turned tiles come from the turned picture: a second run.
            for (bool diagonal : {false, true}) {
                const std::size_t first = quads_.size();
                for (std::size_t i = 0; i < gids_.size(); ++i)
                    if (tilesetOf[i] == static_cast<int>(t) &&
                        ((gids_[i] & tile_flags::FlippedDiagonally) != 0) == diagonal)
                        addQuad(i, tilesets[t], mapTileSize);
                if (quads_.size() > first)
                    batches_.push_back(
                        Batch{diagonal ? tilesets[t].transposedTexture : tilesets[t].texture, first,
                              quads_.size() - first});
            }
        }
        return;
    }

    // Tiles overlap their neighbours: every cell in the editor's order, a new run wherever
    // the picture changes.
    const bool upward = order == RenderOrder::RightUp || order == RenderOrder::LeftUp;
    const bool leftward = order == RenderOrder::LeftDown || order == RenderOrder::LeftUp;
    for (int r = 0; r < height_; ++r) {
        const int row = upward ? height_ - 1 - r : r;
        for (int c = 0; c < width_; ++c) {
            const int column = leftward ? width_ - 1 - c : c;
            const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(column);
            if (tilesetOf[i] < 0)
                continue;
            const Tileset& tileset = tilesets[static_cast<std::size_t>(tilesetOf[i])];
            Texture* texture = lookOf(tileset, gids_[i] & ~tile_flags::All,
                                      (gids_[i] & tile_flags::FlippedDiagonally) != 0)
                                   .texture;
            if (batches_.empty() || batches_.back().texture.get() != texture)
                batches_.push_back(Batch{RefPtr<Texture>(texture), quads_.size(), 0});
            addQuad(i, tileset, mapTileSize);
            ++batches_.back().count;
        }
    }
}

void TileLayer::addQuad(std::size_t cell, const Tileset& tileset, Size mapTileSize) {
    const std::uint32_t flags = gids_[cell] & tile_flags::All;
    const TileLook look = lookOf(tileset, gids_[cell] & ~tile_flags::All,
                                 (flags & tile_flags::FlippedDiagonally) != 0);
    const auto column = static_cast<float>(cell % static_cast<std::size_t>(width_));
    const auto row = static_cast<int>(cell / static_cast<std::size_t>(width_));
    // The tile's lower-left corner sits on its cell's, shifted by the tileset's offset (which
    // points down in the file). A turned tile stands as it is drawn, its sides swapped.
    TexturedQuad quad;
    quad.source = look.source;
    quad.area = Rect(column * mapTileSize.width + static_cast<float>(tileset.offsetX),
                     static_cast<float>(mapRows_ - 1 - row) * mapTileSize.height -
                         static_cast<float>(tileset.offsetY),
                     look.source.size.width, look.source.size.height);
    // After the diagonal flip, the others mirror the tile inside its own area: a negative
    // width or height.
    if ((flags & tile_flags::FlippedHorizontally) != 0) {
        quad.area.origin.x += quad.area.size.width;
        quad.area.size.width = -quad.area.size.width;
    }
    if ((flags & tile_flags::FlippedVertically) != 0) {
        quad.area.origin.y += quad.area.size.height;
        quad.area.size.height = -quad.area.size.height;
    }
    quads_.push_back(quad);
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
