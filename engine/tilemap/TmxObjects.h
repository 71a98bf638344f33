#pragma once

#include <pugixml.hpp>

#include <string>

#include "engine/tilemap/TiledObjectGroup.h"

namespace eng {

// Reads one <objectgroup> into the map's y-up points.
//
// TMX measures an object's y downward from the top of the map to the object's top edge; the
// game measures y upward from the bottom to the object's lower edge. With H the map height in
// points (rows x tile height) and the group's offset (ox, oy) as the file gives it:
//     x' = x + ox
//     y' = H - (y + oy) - height
// Objects without width or height get 0 for them. Problems are reported against `tmxName`;
// an object whose geometry is not a number is left out.
TiledObjectGroup readObjectGroup(const pugi::xml_node& group, double mapHeight,
                                 const std::string& tmxName);

}  // namespace eng
