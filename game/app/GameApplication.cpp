/*
 * Configures the drawing surface, brings the game up at launch, and stops and restarts the frame
 * loop around the background. The launch runs in a fixed order: view, random seed, search paths,
 * atlases, then the root scene, which opens the first screen. Each stage relies on those before
 * it, so new launch work has to be placed with that in mind.
 */
#include "app/GameApplication.h"

#include <ctime>

#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace vantorel {

namespace {
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 540.0f;
constexpr double kFrameInterval = 1.0 / 60.0;

// Every screen and battle object takes its frames from these by frame name.
constexpr const char* kAtlases[] = {
    "Archer010.plist", "Archer020.plist", "Archer030.plist",    "Archer040.plist",
    "Archer050.plist", "effect0.plist",   "zidantexiao0.plist", "xiaoguo0.plist",
};
}  // namespace

void GameApplication::configureSurface(eng::SurfaceAttributes& attributes) {
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
}

bool GameApplication::onLaunched() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getView();
    if (!view) {
        // Only a desktop gets here; on the phone the host supplies the view.
        eng::RefPtr<eng::View> window = director->createWindowView(
            "Vantorel", eng::Rect(0, 0, kDesignWidth, kDesignHeight), 1.0f);
        // `view` is a plain pointer used after `window` goes out of scope, so it relies on the
        // director keeping its own reference.
        director->setView(window.get());
        view = window.get();
    }
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::Stretch);
    director->setStatsOverlayVisible(false);
    // Tests whether a seed was set, not its value, so a fixed seed of 0 is honoured too. Seeding
    // comes before the scene is built, so random draws made while building it replay as well.
    eng::seedRandom(seed_ ? *seed_ : static_cast<long>(std::time(nullptr)));
    director->setFrameInterval(kFrameInterval);

    // Must come before the atlases, which are named without a folder.
    eng::FileUtils::getInstance().setSearchPaths(searchPathsFor(eng::getLanguageCode()));
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases)
        frames.addAtlas(atlas);

    director->runScene(MainScene::createScene());
    return true;
}

void GameApplication::onEnterBackground() {
    // The match is neither paused nor saved: with no frames it simply stands still.
    eng::Director::getInstance()->stopFrameLoop();
}

void GameApplication::onEnterForeground() {
    eng::Director::getInstance()->startFrameLoop();
}

std::vector<std::string> GameApplication::searchPathsFor(const std::string& languageCode) {
    // The shared folders come first for each language, and the language's own pair follows. "zh"
    // adds img_zh and data_zh; "fr" or an empty code adds data and img_en.
    std::vector<std::string> paths{"music", "img", "figure", "ui", "effect", "prop"};
    if (languageCode == "zh") {
        paths.emplace_back("img_zh");
        paths.emplace_back("data_zh");
    } else {
        paths.emplace_back("data");
        paths.emplace_back("img_en");
    }
    return paths;
}

}  // namespace vantorel
