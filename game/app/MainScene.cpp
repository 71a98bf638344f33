#include "app/MainScene.h"

#include <utility>

#include "app/BaseLayer.h"
#include "app/SceneManager.h"
#include "screens/MainLayer.h"

namespace vantorel {

namespace {
// The process-wide reference. Held by a plain retained pointer, never freed at exit: the
// scene's nodes must not be torn down after the engine's own singletons are gone.
MainScene* gRootScene = nullptr;
}  // namespace

MainScene* MainScene::createScene() {
    if (gRootScene)
        return gRootScene;
    // Stored before anything else: the first screen is added through the router, which looks
    // the root scene up.
    gRootScene = new MainScene();
    gRootScene->retain();
    gRootScene->init();
    SceneManager::getInstance()->addLayer(MainLayer::createLayer().get());
    return gRootScene;
}

MainScene* MainScene::getRootScene() {
    return gRootScene;
}

void MainScene::destroyRootScene() {
    MainScene* root = std::exchange(gRootScene, nullptr);
    if (!root)
        return;
    root->retiredLayers_.clear();
    root->release();
}

void MainScene::addLayer(BaseLayer* layer) {
    if (!layer)
        return;
    layerNames_.push_back(layer->getName());
    addChild(layer);
}

void MainScene::removeLayerByName(const std::string& name) {
    eng::Node* layer = getChildByName(name);
    if (!layer)
        return;
    // A layer often closes itself from its own button or action: it must outlive the handler
    // that is running, so its memory goes only at the next frame. Its actions, timers and
    // touch listeners stop now all the same.
    retiredLayers_.emplace_back(layer);
    if (!isScheduled(kRetireKey)) {
        schedule(
            [this](float) {
                retiredLayers_.clear();
                unschedule(kRetireKey);
            },
            kRetireKey);
    }
    removeChild(layer, true);
}

void MainScene::removeAllLayer() {
    // By index and by copy: the list may grow if a layer's clean-up opens another one.
    for (std::size_t i = 0; i < layerNames_.size(); ++i) {
        const std::string name = layerNames_[i];
        removeLayerByName(name);
    }
    layerNames_.clear();
}

}  // namespace vantorel
