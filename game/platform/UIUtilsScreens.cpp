/*
 * Finds named nodes in a loaded layout, wires their buttons and runs the dialog and button
 * animations. The lookups return borrowed pointers that the node tree owns, and a missing node
 * gives null or leaves the call without effect. The animated helpers first stop whatever the node
 * was running, so repeated calls do not stack up.
 */
#include "platform/UIUtils.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "screens/JoyStick.h"

namespace vantorel {

namespace {
constexpr double kShakeStep = 0.2;
constexpr float kShakeSwing = 0.03f;
constexpr float kRockerRadius = 70.0f;
constexpr const char* kRockerKnob = "img/run_move_point.png";
constexpr const char* kRockerBase = "img/run_move_panel.png";
}  // namespace

eng::Node* UIUtils::seekNodeByName(eng::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    // Each child's whole subtree is searched before its next sibling, so with duplicate names a
    // deep match under the first child wins over a direct second child.
    for (const eng::RefPtr<eng::Node>& child : root->getChildren()) {
        if (eng::Node* found = seekNodeByName(child.get(), name))
            return found;
    }
    return nullptr;
}

eng::Button* UIUtils::initButtonClick(eng::Node* root, const std::string& name,
                                      ClickHandler onClick) {
    // dynamic_cast of null is null, so one test covers both a missing node and one of another
    // type. Only the first match is tried: a button further on with the same name is not found.
    auto* button = dynamic_cast<eng::Button*>(seekNodeByName(root, name));
    if (button)
        button->setClickHandler(std::move(onClick));
    return button;
}

eng::Button* UIUtils::initButtonTouch(eng::Node* root, const std::string& name,
                                      TouchHandler onTouch) {
    auto* button = dynamic_cast<eng::Button*>(seekNodeByName(root, name));
    if (button)
        button->setTouchHandler(std::move(onTouch));
    return button;
}

void UIUtils::showDialog(eng::Node* root, const std::string& name, float duration) {
    if (!root)
        return;
    eng::Node* content = root->getChildByName(name);
    if (!content)
        return;
    // A close still running would fight the grow and then hide the dialog just opened.
    content->stopAllActions();
    if (!content->isVisible())
        content->setVisible(true);
    content->setScale(0.0f);
    content->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(duration, 1.0f)));
    // Undoes what hideDialog does last. Closing hides the root and leaves the content visible at
    // scale 0, so opening has to restore both the scale and the root.
    root->setVisible(true);
}

void UIUtils::hideDialog(eng::Node* root, const std::string& name, float duration) {
    if (!root)
        return;
    eng::Node* content = root->getChildByName(name);
    if (!content)
        return;
    content->stopAllActions();  // likewise an opening grow still under way
    // The call-back runs on the content node, which the root owns: a root destroyed meanwhile
    // takes the action with it, so the raw pointer is never used after its end.
    content->runAction(
        eng::Sequence::create({eng::EaseBackIn::create(eng::ScaleTo::create(duration, 0.0f)),
                               eng::CallBack::create([root] { root->setVisible(false); })}));
}

// Squeezes and stretches the node around `scale`: at 1.0 it goes to 0.97 by 1.03, back, to 1.03 by
// 0.97, and back. Two rounds of four 0.2-second steps take 1.6 seconds, and the closing call-back
// makes the ninth entry reserved below.
void UIUtils::showShakeAction(eng::Node* node, float scale, bool forever) {
    if (!node)
        return;
    node->stopAllActions();
    std::vector<eng::RefPtr<eng::FiniteAction>> steps;
    steps.reserve(9);
    for (int round = 0; round < 2; ++round) {
        steps.push_back(eng::ScaleTo::create(kShakeStep, scale - kShakeSwing, scale + kShakeSwing));
        steps.push_back(eng::ScaleTo::create(kShakeStep, scale, scale));
        steps.push_back(eng::ScaleTo::create(kShakeStep, scale + kShakeSwing, scale - kShakeSwing));
        steps.push_back(eng::ScaleTo::create(kShakeStep, scale, scale));
    }
    // Interpolation lands within rounding of `scale`; the end must be exact.
    steps.push_back(eng::CallBack::create([node, scale] { node->setScale(scale); }));
    eng::RefPtr<eng::Sequence> shake = eng::Sequence::create(std::move(steps));
    if (forever)
        node->runAction(eng::RepeatForever::create(shake));
    else
        node->runAction(shake);
}

eng::RefPtr<eng::ParticleEmitter> UIUtils::getParticle(const std::string& file) {
    return eng::ParticleEmitter::create(file);
}

void UIUtils::loadRocker(eng::Node* parent, eng::RefPtr<JoyStick>& joystick, eng::Vec2 center) {
    eng::RefPtr<eng::Sprite> knob = eng::Sprite::create(kRockerKnob);
    eng::RefPtr<eng::Sprite> base = eng::Sprite::create(kRockerBase);
    // Stored before the parent is tested, so with a null parent the caller still holds a joystick
    // that is attached to nothing.
    joystick = JoyStick::JoyStickWithCenter(center, kRockerRadius, knob.get(), base.get(), false);
    if (parent && joystick)
        parent->addChild(joystick.get());
}

}  // namespace vantorel
