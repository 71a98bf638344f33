#include <cstdio>
#include <string>

#include "engine/platform/Log.h"

namespace eng {

// Desktop builds: "<letter>/<tag>: <text>" on standard error.
void writeToPlatformLog(LogPriority priority, std::string_view tag, std::string_view text) {
    // Built whole and written with one call so that lines from several threads don't interleave.
    std::string line;
    line.reserve(tag.size() + text.size() + 4);
    line += logPriorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace eng
