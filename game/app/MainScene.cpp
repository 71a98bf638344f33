#include "app/MainScene.h"

#include "app/BaseLayer.h"
#include "app/SceneManager.h"
#include "screens/MainLayer.h"

namespace vantorel {

namespace {
// The process-wide reference: the root scene is never replaced.
eng::RefPtr<MainScene>& rootScene() {
    static eng::RefPtr<MainScene> root;
    return root;
}
}  // namespace

MainScene* MainScene::createScene() {
    eng::RefPtr<MainScene>& root = rootScene();
    if (root)
        return root.get();
    // Stored before anything else: the first screen is added through the router, which looks
    // the root scene up.
    root = eng::RefPtr<MainScene>(new MainScene());
    root->init();
    SceneManager::getInstance()->addLayer(MainLayer::createLayer().get());
    return root.get();
}

MainScene* MainScene::getRootScene() {
    return rootScene().get();
}

void MainScene::destroyRootScene() {
    eng::RefPtr<MainScene>& root = rootScene();
    if (root)
        root->retiredLayers_.clear();
    root = nullptr;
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
