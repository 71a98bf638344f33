// Android builds only (CMake picks this file instead of engine/platform/StderrLogSink.cpp).
#include <android/log.h>

#include <string>

#include "engine/platform/Log.h"

namespace eng {

// The system log, which takes the priority and tag as they are ("adb logcat -s main").
void writeToPlatformLog(LogPriority priority, std::string_view tag, std::string_view text) {
    const std::string tagText(tag);
    const std::string message(text);
    __android_log_write(static_cast<int>(priority), tagText.c_str(), message.c_str());
}

}  // namespace eng
