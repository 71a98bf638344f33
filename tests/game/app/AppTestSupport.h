#pragma once

// A fixture for the screens-and-flow tests: the real content as start-up lays it out, a private
// profile, a fixed seed, a host that records what it is told, and every singleton of the game
// starting and ending clean.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameTeardown.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/content/ContentError.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/FontRasterizer.h"
#include "platform/HostBridge.h"
#include "platform/SoundManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {

// A host activity that has both methods and writes down every call.
class RecordingHost : public HostBridge {
  public:
    explicit RecordingHost(std::vector<std::string>& calls, bool hasMethods = true)
        : calls_(calls), hasMethods_(hasMethods) {}
    bool hasMethod(const char*) const override { return hasMethods_; }
    void showInstlStatic() override { calls_.push_back("showInstlStatic"); }
    void setIsShowExitDialog(int show) override {
        calls_.push_back("setIsShowExitDialog " + std::to_string(show));
    }

  private:
    std::vector<std::string>& calls_;
    bool hasMethods_;
};

// Every singleton of the game and the engine that a launch touches, back to nothing.
inline void resetGameSingletons() {
    destroyGameSingletons();
    setHostBridge(nullptr);
    eng::setLanguageOverride("");
}

// Starts the game as the desktop does, drawing into `offscreen` with the seed the render tests
// share, and draws it until the launch gift has grown to its size. The runner that steps it, or
// null when the game did not launch.
inline std::unique_ptr<eng::HeadlessRunner> launchDrawnGame(eng::SdlOffscreen& offscreen) {
    offscreen.attach(*eng::Director::getInstance());
    vantorel_main(nullptr);
    GameApplication* application = getStartedApplication();
    application->setRandomSeed(3);
    auto runner = std::make_unique<eng::HeadlessRunner>(*application);
    if (!runner->launch())
        return nullptr;
    for (int i = 0; i < 30; ++i)
        offscreen.drawFrame(*eng::Director::getInstance());
    return runner;
}

// Lets go of the renderer a drawn game was given, before the renderer goes.
inline void detachRenderer() {
    if (eng::Director::hasInstance())
        eng::Director::getInstance()->setRenderer(nullptr);
}

inline std::vector<std::string> englishSearchPaths() {
    return {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"};
}

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameSingletons();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::FileUtils::getInstance().setSearchPaths(englishSearchPaths());
        eng::seedRandom(20250101);
        setHostBridge(std::make_unique<RecordingHost>(hostCalls));
    }
    void TearDown() override {
        resetGameSingletons();
        eng::setFontRasterizer(nullptr);
    }

    // One frame of 1/60 s through the director, as the engine's loop would.
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::getInstance()->drawFrame(1.0f / 60.0f);
    }

    // The names of the root scene's children, in drawing order.
    static std::vector<std::string> shownLayers() {
        std::vector<std::string> names;
        if (MainScene* root = MainScene::getRootScene())
            for (const auto& child : root->getChildren())
                names.push_back(child->getName());
        return names;
    }

    std::vector<std::string> hostCalls;
    eng::test::TempDir tmp_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", (tmp_ / "profile").c_str()};
    eng::test::LogCapture log_;
};

}  // namespace vantorel::test
