#pragma once

#include <string>
#include <string_view>

#include "engine/platform/Log.h"

namespace vantorel {

// How much of the log a player sees on a desktop: the game keeps every line it defines, and
// this decides which reach stderr.
enum class LogLevel {
    Quiet,    // errors
    Normal,   // warnings and errors
    Verbose,  // everything, debug lines included
};

// --verbose or --quiet win; otherwise $VANTOREL_LOG ("debug", "warn" or "error"); else Normal.
LogLevel logLevelFor(bool verbose, bool quiet, const char* environment);
bool shows(LogLevel level, eng::LogPriority priority, std::string_view tag = {});
// The log's sink for the program: the lines the level shows, to the platform's log (stderr).
void installDesktopLog(LogLevel level);

}  // namespace vantorel
