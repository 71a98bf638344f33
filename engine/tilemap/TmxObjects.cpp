#include "engine/tilemap/TmxObjects.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/tilemap/TmxMapInfo.h"

namespace eng {

namespace {

// Attributes the format defines as numbers; everything else (name, type, template) is text.
constexpr const char* kNumericAttributes[] = {"id",    "gid",    "x",        "y",
                                              "width", "height", "rotation", "visible"};

// Flip bits ride in the top of a tile object's gid, as they do in tile layers.
constexpr std::uint32_t kGidMask = 0x0FFFFFFF;

template <class Number>
std::optional<Number> parseWhole(std::string_view text) {
    Number value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers become ints so that the game sees 40 as 40, not 40.0.
Value numberValue(double value) {
    if (value == std::trunc(value) && value >= INT_MIN && value <= INT_MAX)
        return Value(static_cast<int>(value));
    return Value(value);
}

// Coordinates and sizes in points, which the game turns into floats.
bool isGeometry(const char* name) {
    for (const char* geometry : {"x", "y", "width", "height"})
        if (std::strcmp(name, geometry) == 0)
            return true;
    return false;
}

bool isNumericAttribute(const char* name) {
    for (const char* numeric : kNumericAttributes)
        if (std::strcmp(name, numeric) == 0)
            return true;
    return false;
}

// Typed properties keep their type; untyped ones (older files) are text, which Value still
// reads as a number on request.
Value readProperty(const pugi::xml_node& property) {
    std::string_view type = property.attribute("type").value();
    pugi::xml_attribute valueAttribute = property.attribute("value");
    // Multi-line strings are written as the element's text instead of an attribute.
    const char* text = valueAttribute ? valueAttribute.value() : property.text().get();
    if (type == "int") {
        if (auto number = parseWhole<int>(text))
            return Value(*number);
    } else if (type == "float") {
        if (auto number = parseNumber(text))
            return Value(*number);
    } else if (type == "bool") {
        return Value(std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
    }
    return Value(std::string(text));
}

// The object's attributes as the file gives them, the template's first where the object has a
// template: the object's own win, but its width and height only together (the editor keeps a
// template's size unless an instance gives both).
using Attributes = std::vector<std::pair<std::string, std::string>>;

void setAttribute(Attributes& attributes, const char* name, const char* value) {
    for (auto& [key, text] : attributes)
        if (key == name) {
            text = value;
            return;
        }
    attributes.emplace_back(name, value);
}

Attributes attributesOf(const pugi::xml_node& node, const TmxTemplate* from) {
    Attributes attributes;
    if (from)
        for (pugi::xml_attribute attribute : from->object.attributes())
            setAttribute(attributes, attribute.name(), attribute.value());
    const bool ownSize = node.attribute("width") && node.attribute("height");
    for (pugi::xml_attribute attribute : node.attributes()) {
        const bool size = std::strcmp(attribute.name(), "width") == 0 ||
                          std::strcmp(attribute.name(), "height") == 0;
        if (!size || ownSize || !from)
            setAttribute(attributes, attribute.name(), attribute.value());
    }
    return attributes;
}

const char* shapeOf(const pugi::xml_node& node) {
    for (const char* shape : {"ellipse", "point", "polygon", "polyline", "text"})
        if (node.child(shape))
            return shape;
    return nullptr;
}

// A template's gid counts in the template's own tileset; the map numbers that tileset from its
// own firstgid. Null when the map does not hold it.
std::optional<std::uint32_t> mapGid(std::uint32_t gid, const TmxTemplate& from,
                                    std::span<const Tileset> tilesets) {
    const std::uint32_t id = gid & kGidMask;
    for (const Tileset& tileset : tilesets)
        if (!from.tilesetPath.empty() && tileset.sourcePath == from.tilesetPath &&
            id >= from.firstGid)
            return (gid & ~kGidMask) | (id - from.firstGid + tileset.firstGid);
    return std::nullopt;
}

// A polygon's or polyline's "x,y x,y ..." (offsets from the object's x and y, y down) as map
// points, y up. Empty when the list does not read.
ValueVector pointsOf(std::string_view text, double x, double y, double mapHeight) {
    ValueVector points;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        std::string_view pair = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (pair.empty())
            continue;
        const std::size_t comma = pair.find(',');
        auto px = parseNumber(pair.substr(0, comma));
        auto py =
            comma == std::string_view::npos ? std::nullopt : parseNumber(pair.substr(comma + 1));
        if (!px || !py || std::fabs(*px) > tmx_limits::MaxCoordinate ||
            std::fabs(*py) > tmx_limits::MaxCoordinate)
            return {};
        ValueMap point;
        point["x"] = numberValue(x + *px);
        point["y"] = numberValue(mapHeight - (y + *py));
        points.emplace_back(std::move(point));
    }
    return points;
}

void addProperties(const pugi::xml_node& node, ValueMap& object) {
    for (pugi::xml_node property : node.child("properties").children("property")) {
        // A class property holds members of its own; the game has no use for them.
        if (std::string_view(property.attribute("type").value()) == "class")
            continue;
        object.try_emplace(property.attribute("name").value(), readProperty(property));
    }
}

}  // namespace

TiledObjectGroup readObjectGroup(const pugi::xml_node& group, const ObjectGroupContext& context) {
    std::string groupName = group.attribute("name").value();
    const std::string& tmxName = context.tmxName;

    std::vector<ValueMap> objects;
    int index = 0;
    for (pugi::xml_node node : group.children("object")) {
        ++index;
        const std::string what =
            "object " + std::to_string(index) + " of group \"" + groupName + "\"";
        const TmxTemplate* from = nullptr;
        if (const char* source = node.attribute("template").value(); *source) {
            // A template that can't be read has been reported once, for all its objects.
            from = context.templateOf ? context.templateOf(source) : nullptr;
            if (!from)
                continue;
        }
        Attributes attributes = attributesOf(node, from);
        bool tile = false;
        if (from && !node.attribute("gid") && from->object.attribute("gid")) {
            // The gid comes from the template and counts in the template's tileset.
            tile = true;
            auto gid = parseWhole<std::uint32_t>(from->object.attribute("gid").value());
            std::optional<std::uint32_t> mapped;
            if (gid)
                mapped = mapGid(*gid, *from, context.tilesets);
            std::erase_if(attributes, [](const auto& a) { return a.first == "gid"; });
            if (mapped)
                attributes.emplace_back("gid", std::to_string(*mapped));
        }
        ValueMap object;
        bool usable = true;
        for (const auto& [name, text] : attributes) {
            if (name == "template")
                continue;
            if (!isNumericAttribute(name.c_str())) {
                object[name] = Value(text);
                continue;
            }
            std::optional<double> number;
            if (name == "gid") {
                tile = true;
                if (auto gid = parseWhole<std::uint32_t>(text))
                    number = static_cast<double>(*gid & kGidMask);
            } else {
                number = parseNumber(text);
                if (number && isGeometry(name.c_str()) &&
                    std::fabs(*number) > tmx_limits::MaxCoordinate)
                    number.reset();
            }
            if (!number) {
                reportContentError(
                    tmxName,
                    what + ": " + name + " \"" + text +
                        "\" is not a number (or lies beyond 16777216 points); object left out");
                usable = false;
                break;
            }
            object[name] = numberValue(*number);
        }
        if (!usable)
            continue;
        for (const char* key : {"x", "y", "width", "height"})
            object.try_emplace(key, Value(0));
        pugi::xml_node shaped = node;
        const char* shape = shapeOf(node);
        if (!shape && from) {
            shaped = from->object;
            shape = shapeOf(shaped);
        }
        object["shape"] = Value(std::string(tile ? "tile" : shape ? shape : "rectangle"));

        const double x = object["x"].asDouble();
        const double y = object["y"].asDouble();
        if (shape && (std::strcmp(shape, "polygon") == 0 || std::strcmp(shape, "polyline") == 0))
            object["points"] =
                Value(pointsOf(shaped.child(shape).attribute("points").value(), x + context.offsetX,
                               y + context.offsetY, context.mapHeight));
        const double height = object["height"].asDouble();
        object["x"] = numberValue(x + context.offsetX);
        object["y"] =
            numberValue(context.mapHeight - (y + context.offsetY) - (tile ? 0.0 : height));

        // Attributes win over a property of the same name: the geometry above is what the
        // game relies on. The object's own properties win over its template's.
        addProperties(node, object);
        if (from)
            addProperties(from->object, object);
        objects.push_back(std::move(object));
    }
    return TiledObjectGroup(
        std::move(groupName),
        Vec2(static_cast<float>(context.offsetX), static_cast<float>(context.offsetY)),
        std::move(objects), context.visible);
}

}  // namespace eng
