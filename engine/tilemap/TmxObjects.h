#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/tilemap/TiledObjectGroup.h"
#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

// An object template (.tx file): the <object> that instances start from, and the tileset its
// gid counts in (a .tsx file), if it has one.
struct TmxTemplate {
    pugi::xml_node object;
    std::string tilesetPath;  // resolved; empty when the template names no tileset
    std::uint32_t firstGid = 1;
};

// What an object group takes from the map and the group layers around it.
struct ObjectGroupContext {
    std::string tmxName;     // problems are reported against it
    double mapHeight = 0.0;  // points: rows x tile height
    double offsetX = 0.0;    // the group's offset plus those of the group layers it is in,
    double offsetY = 0.0;    // y measured downward as in the file
    bool visible = true;     // false when it or a group layer around it is hidden
    std::span<const Tileset> tilesets;  // the map's, read so far
    // The template a `template="..."` names, or null when it can't be used (then reported).
    std::function<const TmxTemplate*(std::string_view source)> templateOf;
};

// Reads one <objectgroup> into the map's y-up points.
//
// TMX measures an object's y downward from the top of the map; the game measures y upward from
// the bottom to the object's lower edge. For a tile object (one with a gid) the file's y is its
// bottom edge; for every other object its top edge. With H the map height in points and the
// group's offset (ox, oy) as the file gives it:
//     x' = x + ox
//     y' = H - (y + oy) - height     (y' = H - (y + oy) for a tile object)
// An object made from a template takes the template's attributes, shape and properties where
// it does not give its own (its width and height only as a pair, as the editor does). Each
// object gets a "shape": "rectangle", "ellipse", "point", "polygon", "polyline", "text" or
// "tile"; a polygon or polyline its "points", a list of maps of "x" and "y" in map points, y
// up (empty when the list does not read). Objects without width or height get 0 for them. An object
// whose geometry is not a finite number within 2^24 points, or whose template can't be read, is
// reported and left out.
TiledObjectGroup readObjectGroup(const pugi::xml_node& group, const ObjectGroupContext& context);

}  // namespace eng
