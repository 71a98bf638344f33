#include "app/GameTeardown.h"

#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "platform/SoundManager.h"

namespace vantorel {

void destroyGameSingletons() {
    destroyStartedApplication();
    MainScene::destroyRootScene();
    eng::Director::destroyInstance();
    SceneManager::destroyInstance();
    SpriteManager::destroyInstance();
    SoundManager::destroyInstance();
    DataManager::destroyInstance();
    eng::SettingsStore::destroyInstance();
    eng::AnimationRegistry::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::FileUtils::destroyInstance();
}

}  // namespace vantorel
