#include "app/GameTeardown.h"

#include "app/MainScene.h"
#include "app/StartHook.h"
#include "engine/app/EngineTeardown.h"

namespace vantorel {

void destroyGameSingletons() {
    destroyStartedApplication();
    MainScene::destroyRootScene();
    eng::destroyEngineSingletons();
}

}  // namespace vantorel
