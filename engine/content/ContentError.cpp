/*
 * Turns byte offsets into line and column, and logs each content problem once. The overload with a
 * position folds it into the file text and calls the plain one, which checks a process-wide set
 * before logging. The same problem at two positions therefore counts as two.
 */
#include "engine/content/ContentError.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/platform/Log.h"

namespace eng {

namespace {
std::set<std::string>& reported() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

void clearReportedContentErrors() {
    reported().clear();
}

TextPosition textPositionOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    TextPosition position;
    position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    position.column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return position;
}

void reportContentError(std::string_view file, TextPosition where, std::string_view problem) {
    std::string located(file);
    if (where.line > 0) {
        located += ':' + std::to_string(where.line);
        if (where.column > 0)
            located += ':' + std::to_string(where.column);
    }
    reportContentError(located, problem);
}

void reportContentError(std::string_view file, std::string_view problem) {
    // The newline separator keeps file "a" with problem "bc" apart from "ab" with "c".
    std::string key = std::string(file) + '\n' + std::string(problem);
    if (!reported().insert(key).second)
        return;
    logMessage(LogPriority::Error, "content", "%.*s: %.*s", static_cast<int>(file.size()),
               file.data(), static_cast<int>(problem.size()), problem.data());
}

}  // namespace eng
