#include "app/ScreenTouch.h"

#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"

namespace vantorel::screen_touch {

namespace {
eng::InputDispatcher& input() {
    return eng::Director::getInstance()->getInputDispatcher();
}
}  // namespace

eng::Node* layer(const std::string& layerName) {
    MainScene* root = MainScene::getRootScene();
    return root ? root->getChildByName(layerName) : nullptr;
}

GameLayer* battleScreen() {
    // Asked several times a step: the running battle screen, when it is a layer of the root.
    GameLayer* running = GameLayer::getRunning();
    if (running && running->getParent() == MainScene::getRootScene())
        return running;
    return dynamic_cast<GameLayer*>(layer(GameLayer::kLayerName));
}

eng::Node* find(eng::Node* root, const std::string& name) {
    return UIUtils::seekNodeByName(root, name);
}

bool isShown(const eng::Node* node) {
    if (!node || !node->isRunning())
        return false;
    // One hidden ancestor hides the whole branch, so the node's own flag is not enough.
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    // The middle is given in the node's own space, so its position and scale are accounted for by
    // the conversion.
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

std::optional<eng::Vec2> touchPoint(const eng::Node* node) {
    if (!isShown(node))
        return std::nullopt;
    const eng::Vec2 at = centreOf(node);
    // A node that is not a widget has no touch test, so being shown is enough for it.
    if (const auto* widget = dynamic_cast<const eng::Widget*>(node))
        if (!widget->isTouchEnabled() || !widget->hitTest(at))
            return std::nullopt;
    return at;
}

bool tap(const eng::Node* node, int finger) {
    const std::optional<eng::Vec2> at = touchPoint(node);
    if (!at)
        return false;
    fingerDown(finger, *at);
    fingerUp(finger, *at);
    return true;
}

void fingerDown(int finger, eng::Vec2 at) {
    input().touchBegan(finger, at);
}

void fingerMove(int finger, eng::Vec2 to) {
    input().touchMoved(finger, to);
}

void fingerUp(int finger, eng::Vec2 at) {
    input().touchEnded(finger, at);
}

}  // namespace vantorel::screen_touch
