#include "desktop/DesktopTrace.h"

#include <cmath>

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "battle/ArcherSprite.h"
#include "desktop/DesktopFocus.h"
#include "engine/platform/Log.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"

namespace vantorel {

namespace {
constexpr const char* kTag = "desktop";
// Steps a screen stands unchanged before it counts as settled: longer than a dialog's grow.
constexpr int kSettledSteps = 15;
}  // namespace

void DesktopTrace::afterStep(std::uint64_t) {
    MainScene* scene = MainScene::getRootScene();
    if (!scene)
        return;
    std::string screen = "screen ";
    GameLayer* battle = nullptr;
    bool first = true;
    for (const auto& child : scene->getChildren()) {
        if (!dynamic_cast<BaseLayer*>(child.get()))
            continue;
        screen += (first ? "" : "+") + child->getName();
        first = false;
        if (auto* layer = dynamic_cast<GameLayer*>(child.get()))
            battle = layer;
    }
    if (battle) {
        const eng::Node* props = UIUtils::seekNodeByName(battle, GameLayer::kPropPanel);
        screen += battle->getIsGameOver() ? " over" : battle->getIsPause() ? " paused" : "";
        if (props && props->isVisible())
            screen += " props";
    }
    if (focus_ && focus_->isQuitPromptShown())
        screen += " quit-prompt";
    if (focus_ && focus_->isSettingsShown())
        screen += " settings";
    if (focus_ && !focus_->focusedName().empty())
        screen += " focus " + focus_->focusedName();
    if (screen != screen_) {
        screen_ = screen;
        stepsOnScreen_ = 0;
        eng::logMessage(eng::LogPriority::Debug, kTag, "%s", screen_.c_str());
    }
    if (++stepsOnScreen_ == kSettledSteps)
        eng::logMessage(eng::LogPriority::Debug, kTag, "settled");
    if (!battle) {
        clock_ = -1;
        volleys_ = 0;
        cooldown_ = 0.0f;
        return;
    }
    const int clock = static_cast<int>(std::ceil(battle->getRemainingTime()));
    if (clock != clock_) {
        clock_ = clock;
        eng::logMessage(eng::LogPriority::Debug, kTag, "clock %d:%02d", clock / 60, clock % 60);
    }
    if (const ArcherSprite* player = battle->getPlayerArcher()) {
        // A volley resets the shooting cooldown.
        const float cooldown = player->getShootCooldown();
        if (cooldown > cooldown_)
            eng::logMessage(eng::LogPriority::Debug, kTag, "volley %d", ++volleys_);
        cooldown_ = cooldown;
    }
}

}  // namespace vantorel
