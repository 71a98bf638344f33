#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "engine/content/ContentError.h"

namespace eng {

// Every JSON file the game reads (settings, tables, layouts, animations) goes through here, so
// one set of limits guards them all. Readers walk the parsed tree recursively; refusing deeper
// nesting at parse time keeps a hostile file from exhausting the stack. No real file comes near:
// the deepest layout nests about ten levels.
constexpr int kMaxJsonDepth = 128;

struct JsonParseError {
    TextPosition position;
    std::string what;  // without the position
};

// Parses the whole text into document; on failure document is left empty (null). A NUL byte
// anywhere is an error: JSON allows none, and rapidjson would take it for the end of the text.
std::optional<JsonParseError> parseJson(std::string_view text, rapidjson::Document& document);

}  // namespace eng
