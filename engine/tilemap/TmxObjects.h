#pragma once

#include <pugixml.hpp>

#include <string>

#include "engine/tilemap/TiledObjectGroup.h"

namespace eng {

// Reads one <objectgroup> into the map's y-up points.
//
// TMX measures an object's y downward from the top of the map to the object's top edge; the
// game measures y upward from the bottom to the object's lower edge. With H the map height in
// points (rows x tile height) and the group's offset (ox, oy) as the file gives it (its own
// added to those of the group layers it is in):
//     x' = x + ox
//     y' = H - (y + oy) - height
// Objects without width or height get 0 for them. Problems are reported against `tmxName`;
// an object whose geometry is not a finite number within 2^24 points is left out.
TiledObjectGroup readObjectGroup(const pugi::xml_node& group, double mapHeight, double offsetX,
                                 double offsetY, const std::string& tmxName);

}  // namespace eng
