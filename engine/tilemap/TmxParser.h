#pragma once

#include <string>
#include <string_view>

#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

// Reads the text of a TMX file named `tmxName` (external tilesets are read through FileUtils,
// relative to it). Problems are reported against the file they are in. False when the map as
// a whole cannot be used; a layer whose tile data is broken is reported and left out, and the
// rest of the map still loads.
bool parseTmx(std::string_view xml, const std::string& tmxName, TmxMapInfo& out);

// `name` taken relative to the folder of the content file `from` ("map/map.tmx" and
// "tiles.png" give "map/tiles.png"); absolute names are kept.
std::string contentNameRelativeTo(const std::string& from, const std::string& name);

}  // namespace eng
