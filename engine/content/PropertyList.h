#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/content/ContentError.h"

namespace eng {

// Reads the XML property-list format: <plist> holding one <dict>, <array>, <string>,
// <integer>, <real>, <true/> or <false/>, nested as deep as needed. Dictionaries become
// ValueMaps and arrays ValueVectors.
struct PropertyListResult {
    Value root;
    std::string error;   // empty on success; otherwise what went wrong
    TextPosition where;  // where it went wrong, when the reader can tell
};

PropertyListResult parsePropertyList(std::string_view xml);

// Looks the file up through the search paths and parses it; a missing or broken file is
// reported once (naming the file) and yields nothing.
std::optional<ValueMap> loadPropertyListDictionary(const std::string& name);

}  // namespace eng
