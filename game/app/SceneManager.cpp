#include "app/SceneManager.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace vantorel {

namespace {
SceneManager* gInstance = nullptr;
constexpr const char* kGameLayer = "GameLayer";
}  // namespace

SceneManager* SceneManager::getInstance() {
    if (!gInstance) {
        gInstance = new SceneManager();
        gInstance->retain();  // lives for the process
    }
    return gInstance;
}

void SceneManager::destroyInstance() {
    if (gInstance)
        gInstance->release();
    gInstance = nullptr;
}

eng::Node* SceneManager::findLayer(const char* name) const {
    eng::Director* director = eng::Director::getInstanceIfExists();
    if (!director || !director->getRunningScene())
        return nullptr;
    return director->getRunningScene()->getChildByName(name);
}

// The battle screen does not exist yet: until it does, these find no layer and do nothing.
void SceneManager::updateArcherExpLv(int, int, int, bool) {
    (void)findLayer(kGameLayer);
}
void SceneManager::showResurrection() {
    (void)findLayer(kGameLayer);
}
void SceneManager::showProp(bool) {
    (void)findLayer(kGameLayer);
}

}  // namespace vantorel
