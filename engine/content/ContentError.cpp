#include "engine/content/ContentError.h"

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

void reportContentError(std::string_view file, std::string_view problem) {
    std::string key = std::string(file) + '\n' + std::string(problem);
    if (!reported().insert(key).second)
        return;
    logMessage(LogPriority::Error, "content", "%.*s: %.*s", static_cast<int>(file.size()),
               file.data(), static_cast<int>(problem.size()), problem.data());
}

}  // namespace eng
