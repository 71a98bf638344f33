#pragma once

#include <string>
#include <string_view>

#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

// Reads the text of the TMX file `tmxName`, found at `tmxPath`. Tileset pictures and .tsx files
// are resolved against the folder of the file that names them, as the editor writes them, and
// must stay inside the content. Problems are reported against the file they are in.
//
// False when the map as a whole cannot be used; a layer whose tile data is broken is reported
// and left out, and the rest of the map still loads.
bool parseTmx(std::string_view xml, const std::string& tmxName, const std::string& tmxPath,
              TmxMapInfo& out);

}  // namespace eng
