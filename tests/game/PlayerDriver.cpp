/*
 * Turns layer and node names into touch points and feeds touches and keys to the engine's input
 * dispatcher, while a headless runner moves the frames on. Lookups go through the screen_touch
 * helpers, so a name becomes a node, the node's centre becomes a point, and that point goes to the
 * dispatcher. Input calls step no frames themselves, so a test steps the runner when it wants the
 * game to run on. Methods that take a name report a missing node through their result instead of
 * crashing.
 */
#include "tests/game/PlayerDriver.h"

#include "app/MainScene.h"
#include "app/ScreenTouch.h"
#include "engine/app/Director.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/text/DigitLabel.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "platform/UIUtils.h"

namespace vantorel::test {

void PlayerDriver::stepFrames(int frames) {
    runner_.stepFrames(frames);
}

void PlayerDriver::stepSeconds(double seconds) {
    runner_.stepSeconds(seconds);
}

eng::Node* PlayerDriver::layer(const std::string& layerName) {
    return screen_touch::layer(layerName);
}

std::vector<std::string> PlayerDriver::layerNames() {
    std::vector<std::string> names;
    // Before a root scene exists the list is simply empty, so callers need no null check.
    if (MainScene* root = MainScene::getRootScene())
        for (const eng::RefPtr<eng::Node>& child : root->getChildren())
            names.push_back(child->getName());
    return names;
}

eng::Node* PlayerDriver::node(const std::string& layerName, const std::string& name) {
    return screen_touch::find(layer(layerName), name);
}

bool PlayerDriver::isShown(const eng::Node* node) {
    return screen_touch::isShown(node);
}

eng::Vec2 PlayerDriver::centreOf(const eng::Node* node) {
    return screen_touch::centreOf(node);
}

std::string PlayerDriver::digits(const std::string& layerName, const std::string& name) {
    // The cast gives null both for a missing node and for a node of another type, so the note
    // below covers both cases.
    const auto* label = nodeAs<eng::DigitLabel>(layerName, name);
    // The note carries both names, so a failed string comparison in a test shows which lookup went
    // wrong.
    return label ? label->getText() : "<no digit label " + name + " in " + layerName + ">";
}

std::string PlayerDriver::picture(const std::string& layerName, const std::string& name) {
    const auto* image = nodeAs<eng::ImageView>(layerName, name);
    return image ? image->getPicture().getName() : "<no image " + name + " in " + layerName + ">";
}

eng::InputDispatcher& PlayerDriver::input() {
    return eng::Director::getInstance()->getInputDispatcher();
}

void PlayerDriver::fingerDown(int finger, eng::Vec2 at) {
    input().touchBegan(finger, at);
}

void PlayerDriver::fingerMove(int finger, eng::Vec2 to) {
    input().touchMoved(finger, to);
}

void PlayerDriver::fingerUp(int finger, eng::Vec2 at) {
    input().touchEnded(finger, at);
}

::testing::AssertionResult PlayerDriver::reachable(const std::string& layerName,
                                                   const std::string& name, eng::Vec2& at) {
    const eng::Node* target = node(layerName, name);
    if (!target)
        return ::testing::AssertionFailure() << "no node " << name << " in " << layerName;
    // Written before the checks below, so the caller's point is also set when one of them fails;
    // only a missing node leaves it untouched.
    at = centreOf(target);
    // The widget's own test: running, visible all the way up, and the point inside it.
    if (const auto* widget = dynamic_cast<const eng::Widget*>(target)) {
        if (!widget->isTouchEnabled())
            return ::testing::AssertionFailure()
                   << name << " in " << layerName << " does not take touches";
        if (!widget->hitTest(at))
            return ::testing::AssertionFailure()
                   << name << " in " << layerName << " cannot be touched at (" << at.x << ", "
                   << at.y << "): hidden, not running or shrunk away";
    } else if (!isShown(target)) {
        // A node that is not a widget has no touch test of its own here, so being shown is all
        // that is asked of it.
        return ::testing::AssertionFailure() << name << " in " << layerName << " is not shown";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerDriver::press(const std::string& layerName,
                                               const std::string& name, int finger) {
    eng::Vec2 at;
    ::testing::AssertionResult ok = reachable(layerName, name, at);
    if (ok)
        fingerDown(finger, at);
    return ok;
}

::testing::AssertionResult PlayerDriver::release(const std::string& layerName,
                                                 const std::string& name, int finger) {
    // Looks the node up again and uses its present centre. Unlike press, it does not ask whether
    // the node is reachable, so a finger can still be lifted from a node that was hidden after the
    // press.
    const eng::Node* target = node(layerName, name);
    if (!target)
        return ::testing::AssertionFailure() << "no node " << name << " in " << layerName;
    fingerUp(finger, centreOf(target));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerDriver::tap(const std::string& layerName,
                                             const std::string& name) {
    eng::Vec2 at;
    ::testing::AssertionResult ok = reachable(layerName, name, at);
    if (!ok)
        return ok;
    // Both events use the one point worked out above, so even if the touch down moves or removes
    // the node, the finger still lifts at the same place.
    fingerDown(kTapFinger, at);
    fingerUp(kTapFinger, at);
    return ok;
}

void PlayerDriver::pressKey(eng::KeyCode key) {
    input().keyPressed(key);
    input().keyReleased(key);
}

}  // namespace vantorel::test
