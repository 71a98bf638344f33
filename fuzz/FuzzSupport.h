#pragma once

// What every fuzz target shares: a private folder the input is written into, found first
// through the search paths so that whatever the input names (pictures, atlases) still comes
// from the real content; a silent log; and caches emptied between inputs so that each input
// is parsed afresh.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Sets up the folder, the content root ($VANTOREL_CONTENT_DIR, else the build's content) and
// the log on the first call; later calls only return the folder.
const std::string& inputFolder();

// Writes the input to inputFolder()/name, creating folders, and empties the caches of content
// read before. Returns name, for the loader to look up.
std::string useInput(const std::string& name, const std::uint8_t* data, std::size_t size);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
