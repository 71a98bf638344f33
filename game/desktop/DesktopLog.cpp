#include "desktop/DesktopLog.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vantorel {

LogLevel logLevelFor(bool verbose, bool quiet, const char* environment) {
    if (verbose)
        return LogLevel::Verbose;
    if (quiet)
        return LogLevel::Quiet;
    const std::string_view asked = environment ? environment : "";
    if (asked == "debug" || asked == "verbose")
        return LogLevel::Verbose;
    if (asked == "error" || asked == "quiet")
        return LogLevel::Quiet;
    return LogLevel::Normal;
}

bool shows(LogLevel level, eng::LogPriority priority, std::string_view tag) {
    switch (level) {
        case LogLevel::Verbose:
            return true;
        case LogLevel::Normal:
            // The desktop's own news is the player's doing (a screenshot saved and where, a
            // controller connected): said at the default level too.
            return priority >= eng::LogPriority::Warn ||
                   (tag == "desktop" && priority == eng::LogPriority::Info);
        case LogLevel::Quiet:
            return priority >= eng::LogPriority::Error;
    }
    return true;
}

void installDesktopLog(LogLevel level) {
    eng::setLogSink([level](eng::LogPriority priority, std::string_view tag,
                            std::string_view text) {
        if (!shows(level, priority, tag))
            return;
        // A broken content file is the player's or the modder's to mend: said as a program
        // says it, "vantorel: PATH:LINE:COL: what is wrong", unless everything is shown.
        if (tag == "content" && priority >= eng::LogPriority::Warn && level != LogLevel::Verbose) {
            std::string line = "vantorel: ";
            line += text;
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            return;
        }
        eng::writeToPlatformLog(priority, tag, text);
    });
}

}  // namespace vantorel
