/*
 * Destroys the singletons in a fixed order, with the engine's last because releasing the root
 * scene tears down nodes that still need them.
 */
#include "app/GameTeardown.h"

#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/app/EngineTeardown.h"
#include "platform/SoundManager.h"

namespace vantorel {

void destroyGameSingletons() {
    destroyStartedApplication();
    MainScene::destroyRootScene();
    SceneManager::destroyInstance();
    SpriteManager::destroyInstance();
    SoundManager::destroyInstance();
    DataManager::destroyInstance();
    eng::destroyEngineSingletons();
}

}  // namespace vantorel
