#include "runs/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ScreenTouch.h"
#include "battle/ArcherSprite.h"
#include "battle/BattleConstants.h"
#include "battle/FoodSprite.h"
#include "battle/SpriteManager.h"
#include "engine/scene/Node.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
#include "screens/MainLayer.h"
#include "screens/PropNode.h"
#include "tables/GiftPackTable.h"

namespace vantorel {

namespace {

namespace touch = screen_touch;

// How the bot plays; distances in map points, times in fixed steps (1/60 s).
constexpr int kDialogSettleSteps = 20;   // a dialog has grown before the bot touches it
constexpr int kMenuPauseSteps = 30;      // a look at the menu before starting
constexpr int kSummarySteps = 90;        // the summary is read before going back
constexpr float kStickPush = 60.0f;      // past the aiming threshold, inside the rim
constexpr int kSteerEverySteps = 6;      // a thumb does not change course every frame
constexpr float kFleeDistance = 330.0f;  // a stronger rival this close is run from
constexpr float kShootDistance = 480.0f;
constexpr int kWanderSteps = 120;
constexpr int kShootPeriodSteps = 19;  // a little slower than the bow draws again (0.3 s)
constexpr int kHeartCooldownSteps = 60;
constexpr int kShieldCooldownSteps = 300;
constexpr int kPelletSearchCells = 4;

float distance(eng::Vec2 a, eng::Vec2 b) {
    return (a - b).length();
}

}  // namespace

AutoplayBot::AutoplayBot(Options options) : options_(options), rng_(0) {
    reseed(options.seed);
}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::reseed(std::uint64_t seed) {
    rng_ = seed ^ 0x9e3779b97f4a7c15ull;
}

// splitmix64: small, fast, and entirely the bot's own.
double AutoplayBot::uniform() {
    rng_ += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = rng_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int AutoplayBot::between(int low, int high) {
    return low + static_cast<int>(uniform() * (high - low + 1));
}

void AutoplayBot::beforeStep(std::uint64_t) {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (touch::layer(GiftLayer::kLayerName)) {
        liftFingers();
        onGift();
        return;
    }
    if (GameLayer* game = touch::battleScreen()) {
        onBattle(*game);
        return;
    }
    game_ = nullptr;
    if (touch::layer(MainLayer::kLayerName))
        onMenu();
}

void AutoplayBot::onMenu() {
    liftFingers();
    if (!nextIndex_ && !noMoreMatches_) {
        if (nextMatch_)
            nextIndex_ = nextMatch_();
        else if (matchesStarted_ < options_.matches)
            nextIndex_ = matchesStarted_;
        noMoreMatches_ = !nextIndex_;
    }
    if (!nextIndex_) {
        done_ = matchesEnded_ >= matchesStarted_;
        return;
    }
    eng::Node* menu = touch::layer(MainLayer::kLayerName);
    // Without a fire mode asked for, the matches take turns by their seed (the run's seed plus
    // the match's index), so a run split over processes plays each match in the same mode.
    const std::uint64_t matchNumber = options_.seed + static_cast<std::uint64_t>(*nextIndex_);
    const int fireMode =
        options_.fireMode ? *options_.fireMode : 1 + static_cast<int>(matchNumber % 2);
    eng::Node* start =
        touch::find(menu, fireMode == 1 ? MainLayer::kStartButton1 : MainLayer::kStartButton2);
    if (!touch::touchPoint(start)) {
        waitFrames_ = 1;
        return;
    }
    if (onMatchStart_)
        onMatchStart_(*nextIndex_, fireMode);
    touch::tap(start, kTapFinger);
    ++matchesStarted_;
    nextIndex_.reset();
    waitFrames_ = kMenuPauseSteps;
}

void AutoplayBot::forgetHabits() {
    const AutoplayBot fresh(options_);
    stickCentre_ = fresh.stickCentre_;
    stickAt_ = fresh.stickAt_;
    shootAt_ = fresh.shootAt_;
    shootTimer_ = fresh.shootTimer_;
    steerTimer_ = fresh.steerTimer_;
    heading_ = fresh.heading_;
    wanderTimer_ = fresh.wanderTimer_;
    wander_ = fresh.wander_;
    heartCooldown_ = fresh.heartCooldown_;
    shieldCooldown_ = fresh.shieldCooldown_;
}

void AutoplayBot::onGift() {
    auto* gift = dynamic_cast<GiftLayer*>(touch::layer(GiftLayer::kLayerName));
    if (!gift || gift->isClosing())
        return;
    eng::Node* close = touch::find(gift, GiftLayer::kCloseBigButton);
    eng::Node* claim = touch::find(gift, GiftLayer::kClaimButton);
    bool claimIt = false;
    switch (gift->getGiftType()) {
        case kResurrectionPack:
            claimIt = claims_ < options_.maxResurrections && uniform() < options_.claimChance;
            break;
        case kHeartPack:  // the menu's gift, or the heart pack in a match
            claimIt = touch::layer(GameLayer::kLayerName) != nullptr;
            break;
        default:
            claimIt = true;
            break;
    }
    eng::Node* button = claimIt ? claim : close;
    if (!touch::touchPoint(button)) {
        waitFrames_ = 1;  // still growing
        return;
    }
    touch::tap(button, kTapFinger);
    if (claimIt && gift->getGiftType() == kResurrectionPack)
        ++claims_;
    waitFrames_ = kDialogSettleSteps;
}

void AutoplayBot::onBattle(GameLayer& game) {
    if (&game != game_.get()) {
        game_ = eng::RefPtr<GameLayer>(&game);
        nodes_.shoot = touch::find(&game, GameLayer::kShootButton);
        nodes_.propPanel = touch::find(&game, GameLayer::kPropPanel);
        nodes_.heartItem = touch::find(&game, GameLayer::kHeartItemButton);
        nodes_.shieldItem = touch::find(&game, GameLayer::kShieldItemButton);
        nodes_.toMenu = touch::find(&game, GameLayer::kOverMainButton);
        nodes_.resume = touch::find(&game, GameLayer::kResumeButton);
        sawGameOver_ = false;
        claims_ = 0;
        if (options_.freshEachMatch)
            forgetHabits();
        stickDown_ = shootDown_ = false;
        propDelay_ = -1;
        waitFrames_ = kDialogSettleSteps;
        return;
    }
    if (game.getIsGameOver()) {
        liftFingers();
        if (!sawGameOver_) {
            sawGameOver_ = true;
            ++matchesEnded_;
            waitFrames_ = kSummarySteps;
            return;
        }
        if (touch::tap(nodes_.toMenu, kTapFinger))
            waitFrames_ = kDialogSettleSteps;
        return;
    }
    if (game.getIsPause()) {
        // Paused by someone else (the window's Escape): go on playing.
        liftFingers();
        if (touch::tap(nodes_.resume, kTapFinger))
            waitFrames_ = kDialogSettleSteps;
        return;
    }
    ArcherSprite* player = game.getPlayerArcher();
    if (!player || !player->getIsAlive()) {
        liftFingers();
        return;
    }
    pickProp(game);
    steer(game, *player);
}

void AutoplayBot::pickProp(GameLayer& game) {
    if (!touch::isShown(nodes_.propPanel)) {
        propDelay_ = -1;
        return;
    }
    for (int slot = 0; slot < 3; ++slot) {
        const PropNode* reel = game.getPropNode(slot);
        if (!reel || reel->getIsSpinning())
            return;
    }
    if (propDelay_ < 0)
        propDelay_ = between(10, 40);  // a moment to read the three props
    if (propDelay_-- > 0)
        return;
    PropNode* reel = game.getPropNode(between(0, 2));
    touch::tap(touch::find(reel, PropNode::kPictureNode), kTapFinger);
    propDelay_ = -1;
}

eng::Vec2 AutoplayBot::towardNearestPellet(const ArcherSprite& player) {
    SpriteManager* world = SpriteManager::getInstance();
    const eng::Vec2 at = player.getPosition();
    const int column = static_cast<int>(at.x / battle::kCellSize);
    const int row = static_cast<int>(at.y / battle::kCellSize);
    float best = std::numeric_limits<float>::max();
    eng::Vec2 target;
    for (int c = column - kPelletSearchCells; c <= column + kPelletSearchCells; ++c) {
        for (int r = row - kPelletSearchCells; r <= row + kPelletSearchCells; ++r) {
            if (c < 0 || r < 0 || c >= battle::kCellCount || r >= battle::kCellCount)
                continue;
            for (const eng::RefPtr<FoodSprite>& food : world->getFoodList(c, r)) {
                const float d = distance(at, food->getPosition());
                if (d < best) {
                    best = d;
                    target = food->getPosition();
                }
            }
        }
    }
    if (best == std::numeric_limits<float>::max()) {
        if (--wanderTimer_ <= 0) {
            const float angle = static_cast<float>(uniform() * 2.0 * 3.14159265358979);
            wander_ = {std::cos(angle), std::sin(angle)};
            wanderTimer_ = kWanderSteps;
        }
        return wander_;
    }
    return (target - at).getNormalized();
}

void AutoplayBot::steer(GameLayer& game, ArcherSprite& player) {
    const eng::Vec2 at = player.getPosition();
    const ArcherSprite* threat = nullptr;
    const ArcherSprite* prey = nullptr;
    float threatDistance = kFleeDistance;
    float preyDistance = kShootDistance;
    for (const eng::RefPtr<ArcherSprite>& rival : SpriteManager::getInstance()->getArchers()) {
        if (rival.get() == &player || !rival->getIsAlive())
            continue;
        const float d = distance(at, rival->getPosition());
        const bool stronger = rival->getArcherLv() > player.getArcherLv() + 1 ||
                              rival->getHp() > player.getHp() * 2.0f;
        if (stronger && d < threatDistance) {
            threat = rival.get();
            threatDistance = d;
        } else if (d < preyDistance) {
            prey = rival.get();
            preyDistance = d;
        }
    }

    if (--steerTimer_ <= 0) {
        steerTimer_ = kSteerEverySteps;
        if (threat)
            heading_ = (at - threat->getPosition()).getNormalized();
        else if (prey)
            heading_ = (prey->getPosition() - at).getNormalized();
        else
            heading_ = towardNearestPellet(player);
        // Keep off the battlefield's edge, where a chased archer gets cornered.
        const float margin = 120.0f;
        if (at.x < margin || at.x > battle::kFieldSize - margin || at.y < margin ||
            at.y > battle::kFieldSize - margin)
            heading_ =
                (eng::Vec2{battle::kFieldSize / 2, battle::kFieldSize / 2} - at).getNormalized();
        if (heading_.length() < 0.5f)
            heading_ = {1.0f, 0.0f};
    }

    JoyStick* stick = game.getJoyStick();
    if (stick) {
        const eng::Vec2 want = stickCentre_ + heading_ * kStickPush;
        if (!stickDown_) {
            stickCentre_ = stick->convertToWorldSpace(stick->getCenterPoint());
            touch::fingerDown(kStickFinger, stickCentre_);
            stickDown_ = true;
            stickAt_ = stickCentre_;
        } else if (distance(want, stickAt_) > 1.0f) {
            touch::fingerMove(kStickFinger, want);
            stickAt_ = want;
        }
    }
    // Shoot at what is in front: the aim follows the stick.
    shoot(game, prey != nullptr || (threat != nullptr && uniform() < 0.3));
    useItems(game, player, threat != nullptr || prey != nullptr);
}

void AutoplayBot::shoot(GameLayer& game, bool wanted) {
    eng::Node* button = nodes_.shoot;
    if (!button)
        return;
    if (shootTimer_ > 0)
        --shootTimer_;
    if (shootDown_) {
        if (game.getFireMode() == 1) {
            // Mode 1 shoots on release.
            touch::fingerUp(kShootFinger, shootAt_);
            shootDown_ = false;
        } else if (!wanted) {
            touch::fingerUp(kShootFinger, shootAt_);
            shootDown_ = false;
        } else if (shootTimer_ == 0) {
            // Mode 2 asks again at every move of the held finger, as a thumb jitters.
            shootAt_.x += (shootAt_.x > touch::centreOf(button).x) ? -1.0f : 1.0f;
            touch::fingerMove(kShootFinger, shootAt_);
            shootTimer_ = kShootPeriodSteps;
        }
        return;
    }
    if (!wanted || shootTimer_ > 0)
        return;
    if (const std::optional<eng::Vec2> at = touch::touchPoint(button)) {
        shootAt_ = *at;
        touch::fingerDown(kShootFinger, shootAt_);
        shootDown_ = true;
        shootTimer_ = kShootPeriodSteps;
    }
}

void AutoplayBot::useItems(GameLayer& game, ArcherSprite& player, bool rivalNear) {
    if (heartCooldown_ > 0)
        --heartCooldown_;
    if (shieldCooldown_ > 0)
        --shieldCooldown_;
    if (heartCooldown_ == 0 && game.getHeartItemCount() > 0 &&
        player.getHp() <= static_cast<float>(player.getMaxHp()) * 0.5f) {
        touch::tap(nodes_.heartItem, kTapFinger);
        heartCooldown_ = kHeartCooldownSteps;
    }
    if (shieldCooldown_ == 0 && rivalNear && game.getShieldItemCount() > 0 &&
        player.getWuDiCount() == 0 && uniform() < 0.02) {
        touch::tap(nodes_.shieldItem, kTapFinger);
        shieldCooldown_ = kShieldCooldownSteps;
    }
}

void AutoplayBot::liftFingers() {
    if (stickDown_)
        touch::fingerUp(kStickFinger, stickAt_);
    if (shootDown_)
        touch::fingerUp(kShootFinger, shootAt_);
    stickDown_ = shootDown_ = false;
}

}  // namespace vantorel
