#include "engine/tilemap/TmxParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TileData.h"
#include "engine/tilemap/TmxObjects.h"

namespace eng {

namespace {

int lineOf(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end =
        std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

// Parses `xml` into `doc`; a parse error is reported with its line.
bool loadXml(pugi::xml_document& doc, std::string_view xml, const std::string& file) {
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (parsed)
        return true;
    reportContentError(file, "line " + std::to_string(lineOf(xml, parsed.offset)) +
                                 ": XML does not parse (" + parsed.description() + ")");
    return false;
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

bool isWithin(const std::filesystem::path& path, const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec)
        return false;
    const std::filesystem::path relative = path.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

// `name` from the file at `fromPath`, taken relative to that file's folder. Empty when it
// would lead outside the content root and the absolute search folders: names in content files
// must not reach elsewhere on the device.
std::string resolveNextTo(const std::string& fromPath, const std::string& name) {
    std::error_code ec;
    std::filesystem::path from = std::filesystem::absolute(fromPath, ec);
    if (ec || name.empty())
        return {};
    const std::filesystem::path path = (from.parent_path() / name).lexically_normal();
    FileUtils& files = FileUtils::getInstance();
    if (isWithin(path, files.getContentRoot()))
        return path.string();
    for (const std::string& folder : files.getSearchPaths())
        if (!folder.empty() && folder.front() == '/' && isWithin(path, folder))
            return path.string();
    return {};
}

// The element's own part of a tileset; `file` is the file it sits in, found at `path`.
bool readTilesetElement(const pugi::xml_node& node, const std::string& file,
                        const std::string& path, Tileset& out) {
    out.name = node.attribute("name").value();
    out.tileWidth = node.attribute("tilewidth").as_int();
    out.tileHeight = node.attribute("tileheight").as_int();
    out.spacing = node.attribute("spacing").as_int();
    out.margin = node.attribute("margin").as_int();
    out.columns = node.attribute("columns").as_int();
    out.tileCount = node.attribute("tilecount").as_int();
    const std::string what = "tileset " + inQuotes(out.name);
    if (out.tileWidth <= 0 || out.tileHeight <= 0) {
        reportContentError(file, what + " needs a positive tilewidth and tileheight");
        return false;
    }
    if (out.spacing < 0 || out.margin < 0 || out.columns < 0 || out.tileCount < 0) {
        reportContentError(file, what + " has a negative spacing, margin, columns or tilecount");
        return false;
    }
    pugi::xml_node image = node.child("image");
    if (!image || !*image.attribute("source").value()) {
        reportContentError(file, what +
                                     " has no <image source=...> (tilesets of separate "
                                     "images are not supported)");
        return false;
    }
    out.imageSource = image.attribute("source").value();
    out.imagePath = resolveNextTo(path, out.imageSource);
    if (out.imagePath.empty()) {
        reportContentError(file, what + " image " + inQuotes(out.imageSource) +
                                     " lies outside the content folder");
        return false;
    }
    return true;
}

bool readTileset(const pugi::xml_node& node, const std::string& tmxName, const std::string& tmxPath,
                 Tileset& out) {
    out.firstGid = node.attribute("firstgid").as_uint(1);
    if (out.firstGid == 0 || (out.firstGid & tile_flags::All) != 0) {
        reportContentError(tmxName, "a tileset's firstgid must be between 1 and 268435455");
        return false;
    }
    const char* source = node.attribute("source").value();
    if (!*source)
        return readTilesetElement(node, tmxName, tmxPath, out);

    // A tileset kept in a file of its own (.tsx), shared between maps.
    const std::string tsxPath = resolveNextTo(tmxPath, source);
    if (tsxPath.empty()) {
        reportContentError(tmxName,
                           "tileset file " + inQuotes(source) + " lies outside the content folder");
        return false;
    }
    auto text = FileUtils::getInstance().getStringFromFile(tsxPath);
    if (!text) {
        reportContentError(tmxName, "tileset file " + inQuotes(source) + " not found");
        return false;
    }
    // Reports about the .tsx name it as the map does, relative to the map.
    const std::string tsxName = tmxName.substr(0, tmxName.rfind('/') + 1) + source;
    pugi::xml_document doc;
    if (!loadXml(doc, *text, tsxName))
        return false;
    pugi::xml_node root = doc.child("tileset");
    if (!root) {
        reportContentError(tsxName, "no <tileset> element");
        return false;
    }
    return readTilesetElement(root, tsxName, tsxPath, out);
}

// The gids of a <data> element in any of its forms; false (with `error`) when it can't be read.
bool readLayerData(const pugi::xml_node& data, std::vector<std::uint32_t>& gids,
                   std::string& error) {
    if (!data) {
        error = "has no <data>";
        return false;
    }
    if (data.child("chunk")) {
        error = "is stored in chunks (infinite maps are not supported)";
        return false;
    }
    std::string_view encoding = data.attribute("encoding").value();
    std::string_view compression = data.attribute("compression").value();
    if (encoding.empty() && compression.empty()) {
        // The oldest form: one <tile gid=".."/> element per tile.
        for (pugi::xml_node tile : data.children("tile"))
            gids.push_back(tile.attribute("gid").as_uint(0));
        return true;
    }
    TileDataResult decoded = decodeTileData(encoding, compression, data.text().get());
    if (!decoded.error.empty()) {
        error = decoded.error;
        return false;
    }
    gids = std::move(decoded.gids);
    return true;
}

// False when the layer is broken; it has been reported and is to be left out.
bool readLayer(const pugi::xml_node& node, const std::string& tmxName, TileLayerInfo& out) {
    out.name = node.attribute("name").value();
    out.width = node.attribute("width").as_int();
    out.height = node.attribute("height").as_int();
    out.visible = node.attribute("visible").as_int(1) != 0;
    out.opacity = std::clamp(node.attribute("opacity").as_float(1.0f), 0.0f, 1.0f);
    out.offsetX = node.attribute("offsetx").as_float();
    out.offsetY = node.attribute("offsety").as_float();
    const std::string what = "layer " + inQuotes(out.name);
    if (out.width <= 0 || out.height <= 0) {
        reportContentError(tmxName, what + " needs a positive width and height; layer left out");
        return false;
    }
    std::string error;
    if (!readLayerData(node.child("data"), out.gids, error)) {
        reportContentError(tmxName, what + ": " + error + "; layer left out");
        return false;
    }
    const std::size_t expected =
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    if (out.gids.size() != expected) {
        reportContentError(
            tmxName, what + " has " + std::to_string(out.gids.size()) + " tiles where " +
                         std::to_string(out.width) + " x " + std::to_string(out.height) + " = " +
                         std::to_string(expected) + " were expected; layer left out");
        return false;
    }
    return true;
}

bool readMapHeader(const pugi::xml_node& map, const std::string& tmxName, TmxMapInfo& out) {
    std::string_view orientation = map.attribute("orientation").value();
    if (!orientation.empty() && orientation != "orthogonal") {
        reportContentError(tmxName, "orientation " + inQuotes(orientation) +
                                        " is not supported (only orthogonal maps are)");
        return false;
    }
    if (map.attribute("infinite").as_int(0) != 0) {
        reportContentError(tmxName, "infinite maps are not supported");
        return false;
    }
    out.width = map.attribute("width").as_int();
    out.height = map.attribute("height").as_int();
    out.tileWidth = map.attribute("tilewidth").as_int();
    out.tileHeight = map.attribute("tileheight").as_int();
    if (out.width <= 0 || out.height <= 0 || out.tileWidth <= 0 || out.tileHeight <= 0) {
        reportContentError(tmxName,
                           "the map needs a positive width, height, tilewidth and tileheight");
        return false;
    }
    return true;
}

}  // namespace

bool parseTmx(std::string_view xml, const std::string& tmxName, const std::string& tmxPath,
              TmxMapInfo& out) {
    out = TmxMapInfo();
    pugi::xml_document doc;
    if (!loadXml(doc, xml, tmxName))
        return false;
    pugi::xml_node map = doc.child("map");
    if (!map) {
        reportContentError(tmxName, "no <map> element");
        return false;
    }
    if (!readMapHeader(map, tmxName, out))
        return false;

    const double mapHeight = static_cast<double>(out.height) * out.tileHeight;
    for (pugi::xml_node node : map.children()) {
        const char* element = node.name();
        if (std::strcmp(element, "tileset") == 0) {
            Tileset tileset;
            if (!readTileset(node, tmxName, tmxPath, tileset))
                return false;
            out.tilesets.push_back(std::move(tileset));
        } else if (std::strcmp(element, "layer") == 0) {
            TileLayerInfo layer;
            if (readLayer(node, tmxName, layer))
                out.layers.push_back(std::move(layer));
        } else if (std::strcmp(element, "objectgroup") == 0) {
            out.objectGroups.push_back(readObjectGroup(node, mapHeight, tmxName));
        } else if (std::strcmp(element, "group") == 0 || std::strcmp(element, "imagelayer") == 0) {
            reportContentError(tmxName, std::string("<") + element + "> " +
                                            inQuotes(node.attribute("name").value()) +
                                            " is not supported; left out");
        }
    }
    std::stable_sort(out.tilesets.begin(), out.tilesets.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
    return true;
}

}  // namespace eng
