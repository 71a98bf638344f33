#pragma once

// The Tiled map editor's own programs (Debian package "tiled"), run headless for the tests that
// hold the map reader against the editor: `tiled --export-map` re-saves maps, `tmxrasterizer`
// draws them. Tests skip with a reason when they are not installed.

#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng::test {

// Empty when both programs are there; otherwise why the Tiled tests are skipped.
std::string tiledMissingReason();

// Re-saves `from` as `to` in Tiled's TMX format (keeping its layer format). An empty result
// means it worked; otherwise Tiled's complaint.
std::string tiledResave(const std::string& from, const std::string& to);
// The same for a .tsx tileset.
std::string tiledResaveTileset(const std::string& from, const std::string& to);

// Re-saves `from` as `to` with every template instance detached: the template's attributes
// written into the object, as Tiled reads them.
std::string tiledDetachTemplates(const std::string& from, const std::string& to);

// Draws `map` with tmxrasterizer into `png`, leaving out the layers named in `hidden` (or, when
// `shown` names any, drawing only those). Empty on success, else what went wrong.
std::string tmxRasterize(const std::string& map, const std::string& png,
                         const std::vector<std::string>& hidden,
                         const std::vector<std::string>& shown = {});

// A PNG read from disk, or an image of size 0 with `error` set.
Image readPng(const std::string& path, std::string& error);

}  // namespace eng::test
