#include "engine/content/PropertyList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The reader recurses per level; a real atlas or particle file nests three or four deep.
constexpr int kMaxDepth = 64;

// Reads node into out; on failure says what is wrong in `error`, and at which node in
// `failedAt` (its line and column are counted only then: counting them for every node made
// reading an atlas quadratic in its length).
bool readValue(const pugi::xml_node& node, Value& out, std::string& error, pugi::xml_node& failedAt,
               int depth) {
    const char* name = node.name();
    failedAt = node;
    if (depth > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                return false;
            }
            std::string key = child.text().get();
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element)
                valueNode = valueNode.next_sibling();
            if (!valueNode) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            Value value;
            if (!readValue(valueNode, value, error, failedAt, depth + 1))
                return false;
            map[key] = std::move(value);
            child = valueNode;
        }
        out = Value(std::move(map));
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            Value value;
            if (!readValue(child, value, error, failedAt, depth + 1))
                return false;
            items.push_back(std::move(value));
        }
        out = Value(std::move(items));
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        out = Value(std::string(node.text().get()));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        out = Value(static_cast<int>(std::strtol(node.text().get(), nullptr, 10)));
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = Value(std::strtod(node.text().get(), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = Value(name[0] == 't');
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

PropertyListResult parsePropertyList(std::string_view xml) {
    PropertyListResult result;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        result.error = parsed.description();
        result.where = textPositionOf(xml, static_cast<std::size_t>(parsed.offset));
        return result;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        result.error = "no <plist> element";
        return result;
    }
    pugi::xml_node top = plist.first_child();
    while (top && top.type() != pugi::node_element)
        top = top.next_sibling();
    if (!top) {
        result.error = "empty <plist>";
        return result;
    }
    pugi::xml_node failedAt;
    if (!readValue(top, result.root, result.error, failedAt, 1)) {
        result.root = Value();
        result.where = textPositionOf(
            xml, static_cast<std::size_t>(std::max<std::ptrdiff_t>(failedAt.offset_debug(), 0)));
    }
    return result;
}

std::optional<ValueMap> loadPropertyListDictionary(const std::string& name) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        reportContentError(name, "file not found");
        return std::nullopt;
    }
    PropertyListResult result = parsePropertyList(*text);
    // The error text is the only sign of failure, so it is tested before the root's type.
    if (!result.error.empty()) {
        reportContentError(name, result.where, result.error);
        return std::nullopt;
    }
    if (result.root.getType() != Value::Type::Map) {
        reportContentError(name, "the top level is not a <dict>");
        return std::nullopt;
    }
    return result.root.asValueMap();
}

}  // namespace eng
