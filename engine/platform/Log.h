#pragma once

#include <functional>
#include <string_view>

namespace eng {

// The game's system log. Priorities use the numbering common to mobile system logs, so a line
// reads the same wherever it ends up: "D/main: text".
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// Where finished lines go; the text has no trailing newline.
using LogSink = std::function<void(LogPriority, std::string_view tag, std::string_view text)>;

// Replaces where lines go (tests capture them); nullptr hands them back to the platform's sink.
void setLogSink(LogSink sink);

// The platform's own sink, which gets every line while no other is set. Each build links exactly
// one: standard error on a desktop (StderrLogSink.cpp), the system log on Android
// (engine/backends/android/AndroidLogSink.cpp).
void writeToPlatformLog(LogPriority priority, std::string_view tag, std::string_view text);

// printf-style; writes one line "<letter>/<tag>: <text>". Safe to call from any thread.
void logMessage(LogPriority priority, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// 'V', 'D', 'I', 'W' or 'E'.
char logPriorityLetter(LogPriority priority);

}  // namespace eng
