#include "engine/tilemap/TmxParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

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
bool loadXml(pugi::xml_document& doc, std::string_view xml, const std::string& file,
             const char* consequence = "") {
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (parsed)
        return true;
    reportContentError(file, "line " + std::to_string(lineOf(xml, parsed.offset)) +
                                 ": XML does not parse (" + parsed.description() + ")" +
                                 consequence);
    return false;
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A whole-number attribute between `low` and `high`, or `fallback` when absent. Text such as
// "1e9" or "12px" is refused rather than read as its leading digits.
bool readWhole(const pugi::xml_node& node, const char* name, int fallback, int low, int high,
               const std::string& what, int& out, std::string& problem) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        out = fallback;
        return true;
    }
    // The view points into the XML document and is used only within this call; `problem` gets a
    // copy through inQuotes.
    std::string_view text = attribute.value();
    long long value = 0;
    // Parsed as long long so that a value too big for int, such as 3000000000, is still read and
    // then fails the range test, instead of being cut down by the cast.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12px" gives 12 with `end` at the
    // p; only comparing `end` with the end of the text refuses it. An empty text fails through
    // `ec`. from_chars skips no spaces and takes no leading '+', so " 5" and "+5" are refused as
    // well.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        problem = what + " " + name + " " + inQuotes(text) + " is not a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The same for an attribute the element must have: a tileset without a tile size would divide
// by zero when its picture is cut up.
bool readRequiredWhole(const pugi::xml_node& node, const char* name, int low, int high,
                       const std::string& what, int& out, std::string& problem) {
    if (!node.attribute(name)) {
        problem = what + " has no " + name + " (a whole number from " + std::to_string(low) +
                  " to " + std::to_string(high) + ")";
        return false;
    }
    return readWhole(node, name, 0, low, high, what, out, problem);
}

// A number attribute that must be finite and at most `limit` either way; `fallback` when absent.
bool readReal(const pugi::xml_node& node, const char* name, double fallback, double limit,
              const std::string& what, double& out, std::string& problem) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        out = fallback;
        return true;
    }
    std::string_view text = attribute.value();
    double value = 0.0;
    // from_chars ignores the locale, so "0.5" reads the same on a device set to decimal commas.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan". The isfinite test is what stops nan, since every
    // comparison with nan is false and `fabs(value) > limit` would let it through.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > limit) {
        // The limit is printed as a whole number, so a fractional limit would show truncated in
        // the message.
        problem = what + " " + name + " " + inQuotes(text) + " is not a number from " +
                  std::to_string(-static_cast<long long>(limit)) + " to " +
                  std::to_string(static_cast<long long>(limit));
        return false;
    }
    out = value;
    return true;
}

// "#aarrggbb", "#rrggbb", with or without the '#', as Tiled writes colours.
bool parseColor(std::string_view text, Color4B& out) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // The length is checked after the '#' is gone, so exactly 6 or 8 digits are left to read and
    // 32 bits can hold them all.
    if (text.size() != 6 && text.size() != 8)
        return false;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    // Six digits carry no alpha, so the colour is made opaque: "ff8000" reads as 0x00FF8000 and
    // becomes 0xFFFF8000.
    if (text.size() == 6)
        value |= 0xFF000000u;
    // Alpha is the top byte in the text but the last member here. "#80ff4000" gives r 255, g 64, b
    // 0, a 128; each cast keeps only the low 8 bits of the shifted value.
    out = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
    return true;
}

// Whether `path` is `folder` itself or lies below it, judged by path elements alone, so neither
// has to exist. `path` must already be absolute and normalized, as resolveNextTo makes it;
// `folder` is brought to the same form here.
bool isWithin(const std::filesystem::path& path, const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec)
        return false;
    // Going by elements rather than by text prefix keeps neighbours apart: from /data/content, the
    // path /data/content2/a.png is "../content2/a.png", which starts with ".." and is refused. An
    // empty result means the two can't be related.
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
    // Normalizing before the checks folds any ".." away: "../img/t.png" named by /data/maps/a.tmx
    // becomes /data/img/t.png. If `name` is itself absolute, the '/' operator drops the parent
    // folder and yields `name`, which then has to pass the same checks.
    const std::filesystem::path path = (from.parent_path() / name).lexically_normal();
    FileUtils& files = FileUtils::getInstance();
    if (isWithin(path, files.getContentRoot()))
        return path.string();
    // Relative search folders are passed over here; only those starting with '/' widen what a name
    // may reach.
    for (const std::string& folder : files.getSearchPaths())
        if (!folder.empty() && folder.front() == '/' && isWithin(path, folder))
            return path.string();
    return {};
}

// An <image>'s trans="ff00ff": the picture's colour that stands for clear. False, reported,
// when it is not a colour.
bool readTransparentColor(const pugi::xml_node& image, const std::string& file,
                          const std::string& what, std::optional<Color3B>& out) {
    pugi::xml_attribute trans = image.attribute("trans");
    if (!trans)
        return true;
    Color4B key;
    // parseColor also takes eight digits with alpha, which makes no sense for a key colour. The
    // limit of 7 characters leaves just "rrggbb" and "#rrggbb".
    if (!parseColor(trans.value(), key) || std::string_view(trans.value()).size() > 7) {
        reportContentError(file, what + " trans " + inQuotes(trans.value()) +
                                     " is not a colour such as \"ff00ff\"");
        return false;
    }
    out = Color3B{key.r, key.g, key.b};
    return true;
}

// The tiles of an image collection: each <tile> with an <image> of its own.
bool readCollection(const pugi::xml_node& node, const std::string& file, const std::string& path,
                    const std::string& what, Tileset& out) {
    // Tiles without an <image> are skipped without a report: a tileset may list a <tile> just to
    // give it properties.
    for (pugi::xml_node tile : node.children("tile")) {
        pugi::xml_node image = tile.child("image");
        if (!image)
            continue;
        int id = 0;
        std::string problem;
        // The upper bound shrinks with firstGid so that firstGid + id stays within the bits below
        // the flip flags. With firstGid 1 the highest id accepted is 0x0FFFFFFE, whose gid is
        // 0x0FFFFFFF.
        if (!readWhole(tile, "id", -1, 0, static_cast<int>(~tile_flags::All - out.firstGid),
                       what + " tile", id, problem)) {
            reportContentError(file, problem);
            return false;
        }
        TilesetImage picture;
        picture.id = static_cast<std::uint32_t>(id);
        picture.source = image.attribute("source").value();
        // Resolved against `path`, the file holding this element: for a shared tileset that is the
        // .tsx, which may sit in another folder than the map.
        picture.path = resolveNextTo(path, picture.source);
        if (picture.path.empty()) {
            reportContentError(file, what + " image " + inQuotes(picture.source) +
                                         " lies outside the content folder");
            return false;
        }
        // The list is sorted once all tiles are in, because Tileset::imageOf does a binary search
        // by id. The sort is stable and that search finds the first match, so of two tiles with
        // the same id the one earlier in the file is used.
        out.images.push_back(std::move(picture));
    }
    // An image collection not filled yet: the map still loads, its tiles' cells stay empty.
    std::stable_sort(out.images.begin(), out.images.end(),
                     [](const TilesetImage& a, const TilesetImage& b) { return a.id < b.id; });
    if (out.images.empty())
        reportContentError(file, what +
                                     " has no pictures, neither one for the whole tileset nor "
                                     "one for each tile; its tiles are left empty");
    return true;
}

// The element's own part of a tileset; `file` is the file it sits in, found at `path`.
bool readTilesetElement(const pugi::xml_node& node, const std::string& file,
                        const std::string& path, Tileset& out) {
    using namespace tmx_limits;
    out.name = node.attribute("name").value();
    const std::string what = "tileset " + inQuotes(out.name);
    std::string problem;
    const pugi::xml_node offset = node.child("tileoffset");
    if (!readRequiredWhole(node, "tilewidth", 1, MaxTileSize, what, out.tileWidth, problem) ||
        !readRequiredWhole(node, "tileheight", 1, MaxTileSize, what, out.tileHeight, problem) ||
        !readWhole(node, "spacing", 0, 0, MaxTileGap, what, out.spacing, problem) ||
        !readWhole(node, "margin", 0, 0, MaxTileGap, what, out.margin, problem) ||
        !readWhole(node, "columns", 0, 0, MaxMapTiles * MaxTileSize, what, out.columns, problem) ||
        !readWhole(node, "tilecount", 0, 0, static_cast<int>(~tile_flags::All), what, out.tileCount,
                   problem) ||
        !readWhole(offset, "x", 0, -MaxTileOffset, MaxTileOffset, what + " tileoffset", out.offsetX,
                   problem) ||
        !readWhole(offset, "y", 0, -MaxTileOffset, MaxTileOffset, what + " tileoffset", out.offsetY,
                   problem)) {
        reportContentError(file, problem);
        return false;
    }
    pugi::xml_node image = node.child("image");
    if (!image || !*image.attribute("source").value())
        return readCollection(node, file, path, what, out);
    out.imageSource = image.attribute("source").value();
    out.imagePath = resolveNextTo(path, out.imageSource);
    if (out.imagePath.empty()) {
        reportContentError(file, what + " image " + inQuotes(out.imageSource) +
                                     " lies outside the content folder");
        return false;
    }
    return readTransparentColor(image, file, what, out.transparentColor);
}

bool readTileset(const pugi::xml_node& node, const std::string& tmxName, const std::string& tmxPath,
                 Tileset& out) {
    int firstGid = 1;
    std::string problem;
    if (!readWhole(node, "firstgid", 1, 1, static_cast<int>(~tile_flags::All), "a tileset's",
                   firstGid, problem)) {
        reportContentError(tmxName, problem);
        return false;
    }
    out.firstGid = static_cast<std::uint32_t>(firstGid);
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
    out.sourcePath = tsxPath;
    return readTilesetElement(root, tsxName, tsxPath, out);
}

// The object templates (.tx files) a map's objects name, each read once.
class Templates {
  public:
    Templates(const std::string& tmxName, const std::string& tmxPath)
        : tmxName_(tmxName), tmxPath_(tmxPath) {}

    const TmxTemplate* find(std::string_view source) {
        for (const auto& entry : entries_)
            if (entry->source == source)
                return entry->usable ? &entry->loaded : nullptr;
        entries_.push_back(std::make_unique<Entry>());
        Entry& entry = *entries_.back();
        entry.source = source;
        entry.usable = load(entry);
        return entry.usable ? &entry.loaded : nullptr;
    }

  private:
    static constexpr const char* kLeftOut = "; the objects made from it are left out";

    struct Entry {
        std::string source;
        pugi::xml_document doc;
        TmxTemplate loaded;
        bool usable = false;
    };

    bool load(Entry& entry) {
        const std::string path = resolveNextTo(tmxPath_, entry.source);
        const std::string name = tmxName_.substr(0, tmxName_.rfind('/') + 1) + entry.source;
        if (path.empty()) {
            reportContentError(tmxName_, "template file " + inQuotes(entry.source) +
                                             " lies outside the content folder" + kLeftOut);
            return false;
        }
        auto text = FileUtils::getInstance().getStringFromFile(path);
        if (!text) {
            reportContentError(tmxName_,
                               "template file " + inQuotes(entry.source) + " not found" + kLeftOut);
            return false;
        }
        if (!loadXml(entry.doc, *text, name, kLeftOut))
            return false;
        pugi::xml_node root = entry.doc.child("template");
        entry.loaded.object = root.child("object");
        if (!entry.loaded.object) {
            reportContentError(name, std::string("no <template> with an <object>") + kLeftOut);
            return false;
        }
        if (pugi::xml_node tileset = root.child("tileset")) {
            entry.loaded.tilesetPath = resolveNextTo(path, tileset.attribute("source").value());
            entry.loaded.firstGid = tileset.attribute("firstgid").as_uint(1);
        }
        return true;
    }

    const std::string& tmxName_;
    const std::string& tmxPath_;
    // Pointers into entries are handed out: each lives on its own.
    std::vector<std::unique_ptr<Entry>> entries_;
};

// The gids of a <data> element in any of its forms; false (with `error`) when it can't be read.
// No more than `expected` gids are ever made room for.
bool readLayerData(const pugi::xml_node& data, std::size_t expected,
                   std::vector<std::uint32_t>& gids, std::string& error) {
    if (!data) {
        error = "has no <data>";
        return false;
    }
    // Infinite maps split <data> into <chunk> elements. readMapHeader turns away maps marked
    // infinite; this catches chunked data in a map without that mark.
    if (data.child("chunk")) {
        error = "is stored in chunks (infinite maps are not supported)";
        return false;
    }
    std::string_view encoding = data.attribute("encoding").value();
    std::string_view compression = data.attribute("compression").value();
    if (encoding.empty() && compression.empty()) {
        // The oldest form: one <tile gid=".."/> element per tile.
        for (pugi::xml_node tile : data.children("tile")) {
            // Tested before the push, so `gids` never grows past `expected`. Too few tiles go
            // unnoticed here; readLayer compares the count afterwards.
            if (gids.size() == expected) {
                error = "has more than its " + std::to_string(expected) + " tiles";
                return false;
            }
            // A <tile> without a gid counts as 0, the empty cell, and so still takes its place in
            // the row.
            gids.push_back(tile.attribute("gid").as_uint(0));
        }
        return true;
    }
    // A compression without an encoding comes here too, and decodeTileData gets to judge the pair.
    TileDataResult decoded = decodeTileData(encoding, compression, data.text().get(), expected);
    if (!decoded.error.empty()) {
        error = decoded.error;
        return false;
    }
    gids = std::move(decoded.gids);
    return true;
}

// What a layer takes from the group layers around it.
struct GroupContext {
    double offsetX = 0.0;  // pixels, y down, as the file measures
    double offsetY = 0.0;
    float opacity = 1.0f;
    bool visible = true;
    Color4B tint;
    int depth = 0;
};

// Multiplies two colours channel by channel, with 255 standing for 1. Adding 127 before dividing
// rounds to nearest: 128 * 127 = 16256 gives (16256 + 127) / 255 = 64, where plain division would
// give 63. A factor of 255 leaves the other value unchanged.
Color4B multiply(Color4B a, Color4B b) {
    auto product = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((x * y + 127) / 255);
    };
    return {product(a.r, b.r), product(a.g, b.g), product(a.b, b.b), product(a.a, b.a)};
}

// The part of a layer or group that its children inherit: offset, opacity, visibility and tint
// folded into `context`. Parallax is not drawn; a layer that asks for it says so.
// False, with `problem`, when a number is broken.
bool readLayerCommon(const pugi::xml_node& node, const std::string& tmxName,
                     const std::string& what, GroupContext& context, std::string& problem) {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double opacity = 1.0;
    if (!readReal(node, "offsetx", 0.0, tmx_limits::MaxCoordinate, what, offsetX, problem) ||
        !readReal(node, "offsety", 0.0, tmx_limits::MaxCoordinate, what, offsetY, problem) ||
        // Any finite opacity is taken, within 0 to 1.
        !readReal(node, "opacity", 1.0, tmx_limits::MaxCoordinate, what, opacity, problem))
        return false;
    // The context changes only after all three numbers have been read, so a failure leaves it as
    // it was. Offsets add up, while opacities multiply: a layer at 0.5 in a group at 0.5 ends up
    // at 0.25. An opacity of 1.5 counts as 1.
    context.offsetX += offsetX;
    context.offsetY += offsetY;
    context.opacity *= static_cast<float>(std::clamp(opacity, 0.0, 1.0));
    // One hidden group hides everything inside it; a layer can't make itself visible again.
    context.visible = context.visible && node.attribute("visible").as_int(1) != 0;
    if (pugi::xml_attribute tint = node.attribute("tintcolor")) {
        Color4B color;
        if (!parseColor(tint.value(), color)) {
            // A bad tint costs only the tint: the colour inherited so far stays in force and the
            // layer is still read.
            reportContentError(tmxName, what + " tintcolor " + inQuotes(tint.value()) +
                                            " is not a colour; drawn untinted");
        } else {
            context.tint = multiply(context.tint, color);
        }
    }
    const double parallaxX = node.attribute("parallaxx").as_double(1.0);
    const double parallaxY = node.attribute("parallaxy").as_double(1.0);
    if (parallaxX != 1.0 || parallaxY != 1.0)
        reportContentError(tmxName, what + " has a parallax factor; it is drawn without parallax");
    return true;
}

// False when the layer is broken; it has been reported and is to be left out.
bool readLayer(const pugi::xml_node& node, const std::string& tmxName, GroupContext context,
               TileLayerInfo& out) {
    using namespace tmx_limits;
    // `context` arrives as a copy, so folding this layer's own values into it doesn't reach the
    // layers after it. On failure `out` may be half filled, and readLayers drops it.
    out.name = node.attribute("name").value();
    const std::string what = "layer " + inQuotes(out.name);
    std::string problem;
    if (!readWhole(node, "width", 0, 1, MaxMapTiles, what, out.width, problem) ||
        !readWhole(node, "height", 0, 1, MaxMapTiles, what, out.height, problem) ||
        !readLayerCommon(node, tmxName, what, context, problem)) {
        reportContentError(tmxName, problem + "; layer left out");
        return false;
    }
    out.visible = context.visible;
    out.opacity = context.opacity;
    out.offsetX = static_cast<float>(context.offsetX);
    out.offsetY = static_cast<float>(context.offsetY);
    out.tint = context.tint;
    // Widened before multiplying, so the product is computed in size_t. The count is handed to
    // readLayerData as a ceiling before any tile is read, and is at most 4096 x 4096 = 16777216.
    const std::size_t expected =
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    std::string error;
    if (!readLayerData(node.child("data"), expected, out.gids, error)) {
        reportContentError(tmxName, what + ": " + error + "; layer left out");
        return false;
    }
    // Code that finds a cell by row and column relies on exactly width x height gids. This is
    // where a short <tile> list is caught: 5 tiles for a 3 x 2 layer are refused, since a missing
    // one would shift all that follow.
    if (out.gids.size() != expected) {
        reportContentError(
            tmxName, what + " has " + std::to_string(out.gids.size()) + " tiles where " +
                         std::to_string(out.width) + " x " + std::to_string(out.height) + " = " +
                         std::to_string(expected) + " were expected; layer left out");
        return false;
    }
    return true;
}

// Fills the map's own fields and refuses the kinds of map the engine can't draw. It must run
// before readLayers, which takes height and tileHeight from `out`. A missing orientation is
// accepted as orthogonal.
bool readMapHeader(const pugi::xml_node& map, const std::string& tmxName, TmxMapInfo& out) {
    using namespace tmx_limits;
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
    std::string problem;
    if (!readWhole(map, "width", 0, 1, MaxMapTiles, "the map's", out.width, problem) ||
        !readWhole(map, "height", 0, 1, MaxMapTiles, "the map's", out.height, problem) ||
        !readWhole(map, "tilewidth", 0, 1, MaxTileSize, "the map's", out.tileWidth, problem) ||
        !readWhole(map, "tileheight", 0, 1, MaxTileSize, "the map's", out.tileHeight, problem)) {
        reportContentError(tmxName, problem);
        return false;
    }
    // An unknown order is reported but doesn't fail the map: renderOrder keeps the RightDown that
    // parseTmx's reset gave it.
    std::string_view order = map.attribute("renderorder").value();
    if (order.empty() || order == "right-down")
        out.renderOrder = RenderOrder::RightDown;
    else if (order == "right-up")
        out.renderOrder = RenderOrder::RightUp;
    else if (order == "left-down")
        out.renderOrder = RenderOrder::LeftDown;
    else if (order == "left-up")
        out.renderOrder = RenderOrder::LeftUp;
    else
        reportContentError(tmxName,
                           "renderorder " + inQuotes(order) + " is unknown; drawn right-down");
    return true;
}

// Reads the layers of `parent` (the map or a group layer) in their order, groups flattened:
// their offset, opacity, visibility and tint go to the layers inside them, and their object
// groups are read like any other. False when the map cannot be used.
bool readLayers(const pugi::xml_node& parent, const std::string& tmxName,
                const std::string& tmxPath, const GroupContext& context, Templates& templates,
                TmxMapInfo& out) {
    const double mapHeight = static_cast<double>(out.height) * out.tileHeight;
    for (pugi::xml_node node : parent.children()) {
        const char* element = node.name();
        const std::string name = inQuotes(node.attribute("name").value());
        if (std::strcmp(element, "tileset") == 0 && context.depth == 0) {
            Tileset tileset;
            if (!readTileset(node, tmxName, tmxPath, tileset))
                return false;
            out.tilesets.push_back(std::move(tileset));
        } else if (std::strcmp(element, "layer") == 0) {
            TileLayerInfo layer;
            if (readLayer(node, tmxName, context, layer))
                out.layers.push_back(std::move(layer));
        } else if (std::strcmp(element, "objectgroup") == 0) {
            GroupContext inner = context;
            std::string problem;
            if (!readLayerCommon(node, tmxName, "object group " + name, inner, problem)) {
                reportContentError(tmxName, problem + "; group left out");
                continue;
            }
            ObjectGroupContext objects;
            objects.tmxName = tmxName;
            objects.mapHeight = mapHeight;
            objects.offsetX = inner.offsetX;
            objects.offsetY = inner.offsetY;
            objects.visible = inner.visible;
            objects.tilesets = out.tilesets;
            objects.templateOf = [&templates](std::string_view source) {
                return templates.find(source);
            };
            out.objectGroups.push_back(readObjectGroup(node, objects));
        } else if (std::strcmp(element, "group") == 0) {
            GroupContext inner = context;
            ++inner.depth;
            if (inner.depth > tmx_limits::MaxGroupDepth) {
                reportContentError(tmxName, "group " + name + " is nested deeper than " +
                                                std::to_string(tmx_limits::MaxGroupDepth) +
                                                " groups; left out");
                continue;
            }
            std::string problem;
            if (!readLayerCommon(node, tmxName, "group " + name, inner, problem)) {
                reportContentError(tmxName, problem + "; group left out");
                continue;
            }
            if (!readLayers(node, tmxName, tmxPath, inner, templates, out))
                return false;
        } else if (std::strcmp(element, "imagelayer") == 0) {
            reportContentError(tmxName, "<imagelayer> " + name + " is not supported; left out");
        }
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

    Templates templates(tmxName, tmxPath);
    if (!readLayers(map, tmxName, tmxPath, GroupContext(), templates, out))
        return false;
    std::stable_sort(out.tilesets.begin(), out.tilesets.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
    return true;
}

}  // namespace eng
