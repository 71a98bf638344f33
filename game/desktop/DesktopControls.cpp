#include "desktop/DesktopControls.h"

#include "app/SceneManager.h"
#include "engine/input/VirtualFingers.h"
#include "engine/scene/Node.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/PropNode.h"

namespace vantorel::desktop_controls {

namespace {

// Where the battle screen puts the stick's centre inside its panel.
const eng::Vec2 kStickCentreInPanel{140.0f, 100.0f};

// A finger can only press what is shown.
bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

eng::Node* battleNode(const std::string& name) {
    eng::Node* battle = SceneManager::getInstance()->findLayer(GameLayer::kLayerName);
    if (!battle)
        return nullptr;
    eng::Node* node = UIUtils::seekNodeByName(battle, name);
    return shown(node) ? node : nullptr;
}

bool propChoiceShown() {
    return battleNode(GameLayer::kPropPanel) != nullptr;
}

}  // namespace

std::optional<eng::Vec2> propReelCentre(int slot) {
    auto* battle =
        dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer(GameLayer::kLayerName));
    if (!battle || slot < 0 || slot > 2 || !propChoiceShown())
        return std::nullopt;
    PropNode* reel = battle->getPropNode(slot);
    eng::Node* frame = reel ? UIUtils::seekNodeByName(reel, PropNode::kPictureNode) : nullptr;
    if (!shown(frame) || reel->getIsChosen())
        return std::nullopt;
    const eng::Size size = frame->getContentSize();
    return frame->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

std::optional<eng::Vec2> joystickCentre() {
    eng::Node* panel = battleNode(GameLayer::kJoystickPanel);
    if (!panel)
        return std::nullopt;
    return panel->convertToWorldSpace(kStickCentreInPanel);
}

std::optional<eng::Vec2> controlCentre(const std::string& name) {
    eng::Node* node = battleNode(name);
    if (!node)
        return std::nullopt;
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

void bind(eng::VirtualFingers& fingers) {
    const int stick = fingers.addStickFinger([] { return joystickCentre(); }, kStickReach);
    const struct {
        eng::KeyCode key;
        eng::Vec2 direction;
    } directions[] = {
        {eng::KeyCode::W, {0, 1}},     {eng::KeyCode::Up, {0, 1}},    {eng::KeyCode::S, {0, -1}},
        {eng::KeyCode::Down, {0, -1}}, {eng::KeyCode::A, {-1, 0}},    {eng::KeyCode::Left, {-1, 0}},
        {eng::KeyCode::D, {1, 0}},     {eng::KeyCode::Right, {1, 0}},
    };
    for (const auto& d : directions)
        fingers.bindKeyDirection(d.key, stick, d.direction);
    fingers.bindPadStick(eng::PadStick::Left, stick);

    const int shoot = fingers.addHoldFinger([] { return controlCentre(GameLayer::kShootButton); });
    fingers.bindKey(eng::KeyCode::Space, shoot);
    fingers.bindKey(eng::KeyCode::J, shoot);
    fingers.bindPadButton(eng::PadButton::A, shoot);
    fingers.bindPadButton(eng::PadButton::RightTrigger, shoot);

    // One finger per number key, so that a press picks a prop or uses an item, never both.
    const struct {
        eng::KeyCode key;
        const char* item;
    } numbers[] = {{eng::KeyCode::Digit1, GameLayer::kHeartItemButton},
                   {eng::KeyCode::Digit2, GameLayer::kShieldItemButton},
                   {eng::KeyCode::Digit3, nullptr}};
    for (int slot = 0; slot < 3; ++slot) {
        const char* item = numbers[slot].item;
        const int finger = fingers.addTapFinger([slot, item]() -> std::optional<eng::Vec2> {
            if (propChoiceShown())
                return propReelCentre(slot);
            return item ? controlCentre(item) : std::nullopt;
        });
        fingers.bindKey(numbers[slot].key, finger);
        if (slot < 2)
            fingers.bindPadButton(
                slot == 0 ? eng::PadButton::LeftShoulder : eng::PadButton::RightShoulder,
                fingers.addTapFinger([item] { return controlCentre(item); }));
    }
    // The purple button: a gift of a fresh prop choice.
    const int freshProps =
        fingers.addTapFinger([] { return controlCentre(GameLayer::kFreshPropsButton); });
    fingers.bindKey(eng::KeyCode::Digit4, freshProps);
    fingers.bindPadButton(eng::PadButton::Y, freshProps);
}

}  // namespace vantorel::desktop_controls
