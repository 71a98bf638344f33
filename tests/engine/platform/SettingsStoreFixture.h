#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace eng {

// Every test works in its own temporary profile folder; the environment points there too, so
// nothing can reach the player's real profile.
class SettingsStoreTest : public ::testing::Test {
  protected:
    std::string folder() const { return tmp_ / "profile"; }
    std::string path() const { return folder() + "/settings.json"; }

    // Lines of the settings log that mention the settings file by its full path.
    static int reportsAbout(const test::LogCapture& log, const std::string& fullPath) {
        int count = 0;
        for (const test::LogLine& line : log.lines) {
            if (line.priority == LogPriority::Error &&
                line.text.find(fullPath) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    test::TempDir tmp_;
    test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", tmp_.path().c_str()};
};

}  // namespace eng
