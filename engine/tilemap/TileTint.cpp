#include "engine/tilemap/TileTint.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<Texture> tintedTexture(const Texture& texture, Color3B tint) {
    Image image = texture.getImage();
    const double factor[3] = {tint.r / 255.0, tint.g / 255.0, tint.b / 255.0};
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::uint8_t* p = &image.pixels[i];
        const double alpha = p[3] / 255.0;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(
                std::lround(255.0 * factor[c] * (1.0 - alpha + p[c] / 255.0 * alpha)));
    }
    return Texture::create(std::move(image), texture.getPath());
}

namespace {

RefPtr<Texture> tintedOrNull(const RefPtr<Texture>& texture, Color3B tint) {
    return texture ? tintedTexture(*texture, tint) : nullptr;
}

void tintPictures(Tileset& tileset, Color3B color) {
    tileset.texture = tintedOrNull(tileset.texture, color);
    tileset.transposedTexture = tintedOrNull(tileset.transposedTexture, color);
    for (TilesetImage& image : tileset.images) {
        image.texture = tintedOrNull(image.texture, color);
        image.transposedTexture = tintedOrNull(image.transposedTexture, color);
    }
}

}  // namespace

std::span<const Tileset> TintedTilesets::forLayer(Color3B tint,
                                                  std::span<const std::uint32_t> gids) {
    if (tint == colors::White)
        return original_;
    auto at = std::find_if(tintings_.begin(), tintings_.end(),
                           [&](const Tinting& t) { return t.tint == tint; });
    if (at == tintings_.end()) {
        tintings_.push_back(Tinting{tint,
                                    {original_.begin(), original_.end()},
                                    std::vector<bool>(original_.size(), false)});
        at = tintings_.end() - 1;
    }
    // A tileset is used when some gid lies between its firstgid and the next one's.
    for (std::size_t t = 0; t < original_.size(); ++t) {
        if (at->done[t])
            continue;
        const std::uint32_t first = original_[t].firstGid;
        const std::uint32_t next =
            t + 1 < original_.size() ? original_[t + 1].firstGid : ~tile_flags::All + 1;
        const bool used = std::any_of(gids.begin(), gids.end(), [&](std::uint32_t gid) {
            const std::uint32_t id = gid & ~tile_flags::All;
            return id >= first && id < next;
        });
        if (used) {
            tintPictures(at->tilesets[t], tint);
            at->done[t] = true;
        }
    }
    return at->tilesets;
}

}  // namespace eng
