/*
 * Formats a printf-style message, strips its trailing newlines and hands it to the installed sink,
 * or to the platform's when none is set. The sink is one std::function behind a mutex. The lock
 * covers only replacing or copying it, so formatting and output run outside it.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace eng {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::string formatV(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    // vsnprintf uses up the list it is given, so the first try works on a copy and args stays
    // fresh for a second pass.
    const int needed = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (needed < 0)
        return fmt;  // a broken format still tells the reader something
    // The terminator needs a byte too: 511 characters fit in the buffer, 512 take the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small)
        return std::string(small, needed);
    std::string text(static_cast<std::size_t>(needed), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
    }
    return '?';
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

void logMessage(LogPriority priority, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatV(fmt, args);
    va_end(args);
    // Callers used to printf often end with '\n'; the line break is ours to add.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (tag == nullptr)
        tag = "";

    LogSink sink;
    {
        // The sink is called on a copy after unlocking, so it may itself log or replace the sink
        // without deadlocking.
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink)
        sink(priority, tag, text);
    else
        writeToPlatformLog(priority, tag, text);
}

}  // namespace eng
