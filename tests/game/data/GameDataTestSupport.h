#pragma once

// A fixture for the game's data and sound tests: every test gets its own profile folder and
// content folder, the log is captured, and the game's singletons start and end clean, so no
// test sees the player's real profile or another test's state.

#include <gtest/gtest.h>

#include <string>

#include "app/GameTeardown.h"
#include "data/DataManager.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "platform/SoundManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {

class GameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGame();
        eng::clearReportedContentErrors();
    }
    void TearDown() override { destroyGameSingletons(); }

    // Ends the "process": the next use reads the profile and tables again, from the same
    // content folders.
    void resetGame() const {
        destroyGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(tmp_ / "content");
        // As start-up lays them out for an English device, trimmed to the folders used here.
        eng::FileUtils::getInstance().setSearchPaths({"music", "data"});
    }
    DataManager& reopen() const {
        resetGame();
        return DataManager::getInstance();
    }

    std::string profilePath() const { return tmp_ / "profile/settings.json"; }
    // The profile a previous run left behind; write it before the first use of DataManager.
    void writeProfile(const std::string& json) const { eng::test::writeFile(profilePath(), json); }

    // What the file holds right now, read by a second store as the next run would.
    int storedInt(const std::string& key, int fallback) const {
        eng::SettingsStore reader(profilePath());
        return reader.getIntegerForKey(key, fallback);
    }
    bool storedBool(const std::string& key, bool fallback) const {
        eng::SettingsStore reader(profilePath());
        return reader.getBoolForKey(key, fallback);
    }

    std::string contentPath(const std::string& name) const { return tmp_ / ("content/" + name); }
    void writeContent(const std::string& name, const std::string& bytes) const {
        eng::test::writeFile(contentPath(name), bytes);
    }

    int countLines(eng::LogPriority priority, const std::string& needle) const {
        int count = 0;
        for (const eng::test::LogLine& line : log_.lines) {
            if (line.priority == priority && line.text.find(needle) != std::string::npos)
                ++count;
        }
        return count;
    }

    eng::test::TempDir tmp_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", (tmp_ / "profile").c_str()};
    eng::test::LogCapture log_;
};

}  // namespace vantorel::test
