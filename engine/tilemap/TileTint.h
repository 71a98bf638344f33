#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Color.h"
#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

// Tiled tints a tile with a multiply blend of the tint colour over the tile, cut back to the
// tile's own alpha. Per pixel of colour c and alpha a (0 to 1):
//     colour' = tint x (1 - a + c x a),  alpha' = a
// so a soft edge takes on the tint rather than darkening with the tile, as plain
// multiplication (tint x c) would have it. The tint's own alpha is an opacity, applied when
// drawing. A renderer only multiplies, so the tinted pixels are made once, in a copy.
RefPtr<Texture> tintedTexture(const Texture& texture, Color3B tint);

// Tintings of a map's tilesets, one per tint colour, made for the tilesets a layer uses the
// first time a layer of that tint needs them; layers of the same tint share them.
class TintedTilesets {
  public:
    explicit TintedTilesets(std::span<const Tileset> tilesets) : original_(tilesets) {}

    // The tilesets as `gids` (a layer's, flip bits included) see them in `tint`: those the
    // gids use carry tinted pictures. A white tint gives the originals. Valid until the next
    // call.
    std::span<const Tileset> forLayer(Color3B tint, std::span<const std::uint32_t> gids);

  private:
    struct Tinting {
        Color3B tint;
        std::vector<Tileset> tilesets;
        std::vector<bool> done;
    };

    std::span<const Tileset> original_;
    std::vector<Tinting> tintings_;
};

}  // namespace eng
