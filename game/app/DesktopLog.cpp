#include "app/DesktopLog.h"

#include <string_view>

namespace vantorel {

LogLevel logLevelFor(bool verbose, bool quiet, const char* environment) {
    // The order settles conflicts: with both flags set the result is Verbose, and the environment
    // is not looked at.
    if (verbose)
        return LogLevel::Verbose;
    if (quiet)
        return LogLevel::Quiet;
    // A string_view must not be built from a null pointer, which is what an unset variable gives.
    const std::string_view asked = environment ? environment : "";
    if (asked == "debug" || asked == "verbose")
        return LogLevel::Verbose;
    if (asked == "error" || asked == "quiet")
        return LogLevel::Quiet;
    // "warn" lands here without a test of its own, as does a word that is not recognised.
    return LogLevel::Normal;
}

bool shows(LogLevel level, eng::LogPriority priority) {
    switch (level) {
        case LogLevel::Verbose:
            return true;
        case LogLevel::Normal:
            return priority >= eng::LogPriority::Warn;
        case LogLevel::Quiet:
            return priority >= eng::LogPriority::Error;
    }
    return true;
}

void installDesktopLog(LogLevel level) {
    eng::setLogSink(
        [level](eng::LogPriority priority, std::string_view tag, std::string_view text) {
            if (shows(level, priority))
                eng::writeToPlatformLog(priority, tag, text);
        });
}

}  // namespace vantorel
