#include "app/SceneManager.h"

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "platform/HostBridge.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/MainLayer.h"
#include "screens/ShopLayer.h"
#include "tables/GiftPackTable.h"

namespace vantorel {

namespace {

void tellHostExitDialog(int show) {
    // A host without the method is skipped silently.
    HostBridge& host = getHostBridge();
    if (host.hasMethod("setIsShowExitDialog"))
        host.setIsShowExitDialog(show);
}

// The layer of that name when it really is of that class; anything else counts as absent.
template <class T>
T* findAs(const SceneManager& router, const char* name) {
    // A null from findLayer() passes through the cast as null, so callers need one test for both
    // absent and wrong class.
    return dynamic_cast<T*>(router.findLayer(name));
}
}  // namespace

eng::Node* SceneManager::findLayer(const char* name) const {
    MainScene* root = MainScene::getRootScene();
    if (!root || !name)
        return nullptr;
    return root->getChildByName(name);
}

void SceneManager::addLayer(BaseLayer* layer) {
    MainScene* root = MainScene::getRootScene();
    if (!root || !layer)
        return;
    // Held here: the caller's reference may be the old screen's, which goes away below.
    eng::RefPtr<BaseLayer> keep(layer);
    root->removeAllLayer();
    root->addLayer(layer);
    if (layer->getName() == MainLayer::kLayerName) {
        // The pack offer greets the player every time the main menu is shown.
        addDialog(GiftLayer::createLayer(kHeartPack).get());
        tellHostExitDialog(1);
    } else if (layer->getName() == GameLayer::kLayerName) {
        // The battle screen handles the back key itself.
        tellHostExitDialog(0);
    }
}

void SceneManager::addDialog(BaseLayer* layer) {
    MainScene* root = MainScene::getRootScene();
    // Nothing is removed here, so the screen below stays and keeps receiving forwarded calls.
    if (root && layer)
        root->addLayer(layer);
}

void SceneManager::removeLayerByName(const char* name) {
    MainScene* root = MainScene::getRootScene();
    if (root && name)
        root->removeLayerByName(name);
}

void SceneManager::showResurrection() {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName))
        game->showResurrection();
}

void SceneManager::resurrectPlayer() {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName))
        game->playerResurrection();
}

void SceneManager::gameOver() {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName))
        game->gameOver(false);
}

void SceneManager::recoveryGame() {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName)) {
        // A dialog that closes over the pause panel (the back key pressed while a fresh prop
        // choice was offered) leaves the match paused: it never runs while "Paused" shows.
        if (!game->isPausePanelOpen())
            game->gamePause(false);
        game->refush();
    }
}

void SceneManager::updateArcherExpLv(int level, int exp, int score, bool levelUp) {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName)) {
        game->updateArcherExpLv(level, exp, score, levelUp);
        game->refush();
    }
}

void SceneManager::showProp(bool show) {
    if (GameLayer* game = findAs<GameLayer>(*this, GameLayer::kLayerName))
        game->showProp(show);
}

void SceneManager::closeGiftLayer(bool followUp) {
    if (GiftLayer* gift = findAs<GiftLayer>(*this, GiftLayer::kLayerName))
        gift->closeLayer(followUp);
}

void SceneManager::refushShopScene(bool rebuild) {
    if (ShopLayer* shop = findAs<ShopLayer>(*this, ShopLayer::kLayerName))
        shop->refush(rebuild);
}

}  // namespace vantorel
