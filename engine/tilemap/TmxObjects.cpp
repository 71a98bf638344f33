#include "engine/tilemap/TmxObjects.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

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

}  // namespace

TiledObjectGroup readObjectGroup(const pugi::xml_node& group, double mapHeight, double offsetX,
                                 double offsetY, const std::string& tmxName) {
    std::string groupName = group.attribute("name").value();

    std::vector<ValueMap> objects;
    int index = 0;
    for (pugi::xml_node node : group.children("object")) {
        ++index;
        ValueMap object;
        bool usable = true;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!isNumericAttribute(attribute.name())) {
                object[attribute.name()] = Value(std::string(attribute.value()));
                continue;
            }
            std::optional<double> number;
            if (std::strcmp(attribute.name(), "gid") == 0) {
                if (auto gid = parseWhole<std::uint32_t>(attribute.value()))
                    number = static_cast<double>(*gid & kGidMask);
            } else {
                number = parseNumber(attribute.value());
                if (number && isGeometry(attribute.name()) &&
                    std::fabs(*number) > tmx_limits::MaxCoordinate)
                    number.reset();
            }
            if (!number) {
                reportContentError(
                    tmxName,
                    "object " + std::to_string(index) + " of group \"" + groupName +
                        "\": " + attribute.name() + " \"" + attribute.value() +
                        "\" is not a number (or lies beyond 16777216 points); object left out");
                usable = false;
                break;
            }
            object[attribute.name()] = numberValue(*number);
        }
        if (!usable)
            continue;
        for (const char* key : {"x", "y", "width", "height"})
            object.try_emplace(key, Value(0));

        const double x = object["x"].asDouble();
        const double y = object["y"].asDouble();
        const double height = object["height"].asDouble();
        object["x"] = numberValue(x + offsetX);
        object["y"] = numberValue(mapHeight - (y + offsetY) - height);

        // Attributes win over a property of the same name: the geometry above is what the
        // game relies on.
        for (pugi::xml_node property : node.child("properties").children("property"))
            object.try_emplace(property.attribute("name").value(), readProperty(property));
        objects.push_back(std::move(object));
    }
    return TiledObjectGroup(std::move(groupName),
                            Vec2(static_cast<float>(offsetX), static_cast<float>(offsetY)),
                            std::move(objects));
}

}  // namespace eng
