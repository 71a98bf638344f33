#include "app/GameTeardown.h"

#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "platform/AdsUtils.h"
#include "platform/SoundManager.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

// What a launch leaves behind, and whether it is there. The singletons need not be listed for
// the teardown to free them (it frees whatever the registry holds, and the test checks the
// registry is empty too); they are listed so that a failure names the one that survived.
struct Slot {
    const char* name;
    bool (*occupied)();
};
const Slot kSlots[] = {
    {"started application", [] { return getStartedApplication() != nullptr; }},
    {"engine's application", [] { return eng::Application::getInstance() != nullptr; }},
    {"root scene", [] { return MainScene::getRootScene() != nullptr; }},
    {"Director", &eng::Director::hasInstance},
    {"SceneManager", &SceneManager::hasInstance},
    {"SpriteManager", &SpriteManager::hasInstance},
    {"SoundManager", &SoundManager::hasInstance},
    {"DataManager", &DataManager::hasInstance},
    {"AdsUtils", &AdsUtils::hasInstance},
    {"SettingsStore", &eng::SettingsStore::hasInstance},
    {"AnimationRegistry", &eng::AnimationRegistry::hasInstance},
    {"SpriteFrameCache", &eng::SpriteFrameCache::hasInstance},
    {"TextureCache", &eng::TextureCache::hasInstance},
    {"FileUtils", &eng::FileUtils::hasInstance},
};

using GameTeardownTest = AppTest;

TEST_F(GameTeardownTest, EverySlotIsEmptyAfterALaunchAndTheTeardown) {
    // The start hook's launch, a few frames of the menu, then every singleton asked for once
    // more in case the launch left one alone.
    vantorel_main(nullptr);
    ASSERT_NE(getStartedApplication(), nullptr);
    getStartedApplication()->setRandomSeed(20250101);
    eng::HeadlessRunner runner(*getStartedApplication());
    ASSERT_TRUE(runner.launch());
    for (int i = 0; i < 10; ++i)
        runner.stepFrame();
    SceneManager::getInstance();
    SpriteManager::getInstance();
    SoundManager::getInstance();
    DataManager::getInstance();
    AdsUtils::getInstance();
    eng::SettingsStore::getInstance();
    eng::AnimationRegistry::getInstance();
    eng::SpriteFrameCache::getInstance();
    eng::TextureCache::getInstance();
    for (const Slot& slot : kSlots)
        ASSERT_TRUE(slot.occupied()) << slot.name << " was never created";

    destroyGameSingletons();

    for (const Slot& slot : kSlots)
        EXPECT_FALSE(slot.occupied()) << slot.name << " outlived the teardown";
    EXPECT_EQ(eng::liveSingletonCount(), 0u);
}

}  // namespace
}  // namespace vantorel::test
