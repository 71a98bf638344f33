#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/app/StepObserver.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace eng {
class Node;
}

namespace vantorel {

class ArcherSprite;
class GameLayer;

// A player that plays whole matches through the same touches a finger makes: it dismisses the
// menu's gift, starts a match, picks props, steers toward pellets and away from stronger
// rivals, shoots at rivals in range, uses its items, claims or declines the resurrection, and
// at the summary goes back to the menu. It acts before each fixed step and reads the screens
// and the battle world as they stand. Its choices come from a generator of its own, never the
// game's random source, so it changes nothing a seed decides.
class AutoplayBot : public eng::StepObserver {
  public:
    struct Options {
        int matches = 1;              // start this many, then rest on the menu
        std::optional<int> fireMode;  // 1 or 2; none: the matches take turns
        std::uint64_t seed = 1;       // the bot's own generator
        int maxResurrections = 3;     // claims per match at most
        double claimChance = 0.6;     // of the resurrection offer, while claims are left
        // Each match begun with the bot's habits (timers, headings, cooldowns) as a new bot
        // has them, so that a match does not depend on the ones played before it (workers).
        // Off, they carry over from match to match, as they always have in one process.
        bool freshEachMatch = false;
    };
    // Called just before the touch that starts match `index` (0 for the first) in `fireMode`.
    using MatchStartHook = std::function<void(int index, int fireMode)>;
    // Which match to play next, asked on the menu; none when there are no more. Without one the
    // bot plays matches 0 to Options::matches - 1.
    using NextMatch = std::function<std::optional<int>()>;

    explicit AutoplayBot(Options options);
    ~AutoplayBot() override;

    void setMatchStartHook(MatchStartHook hook) { onMatchStart_ = std::move(hook); }
    void setNextMatch(NextMatch next) { nextMatch_ = std::move(next); }
    // Reseeds the bot's own generator (a runner does it at every match start, so a match's
    // play depends on its seed alone).
    void reseed(std::uint64_t seed);

    void beforeStep(std::uint64_t step) override;

    int matchesStarted() const { return matchesStarted_; }
    // Every match asked for has been played and the bot is back on the menu.
    bool isDone() const { return done_; }

    // Finger ids clear of the mouse (0), screen fingers and the desktop's virtual fingers.
    static constexpr int kTapFinger = 500;
    static constexpr int kStickFinger = 501;
    static constexpr int kShootFinger = 502;

  private:
    void onMenu();
    void onGift();
    void onBattle(GameLayer& game);
    void pickProp(GameLayer& game);
    void steer(GameLayer& game, ArcherSprite& player);
    void shoot(GameLayer& game, bool wanted);
    void useItems(GameLayer& game, ArcherSprite& player, bool rivalNear);
    void liftFingers();
    void forgetHabits();
    eng::Vec2 towardNearestPellet(const ArcherSprite& player);
    double uniform();
    int between(int low, int high);  // inclusive

    Options options_;
    MatchStartHook onMatchStart_;
    NextMatch nextMatch_;
    std::optional<int> nextIndex_;  // the match to start, once asked for
    bool noMoreMatches_ = false;
    std::uint64_t rng_;

    // What the bot waits for before its next touch on a menu or dialog.
    int waitFrames_ = 0;
    int matchesStarted_ = 0;
    int matchesEnded_ = 0;
    bool done_ = false;
    // The battle screen being played, held so that a new one is never taken for it, and the
    // nodes the bot touches on it, found once.
    eng::RefPtr<GameLayer> game_;
    struct BattleNodes {
        eng::Node* shoot = nullptr;
        eng::Node* propPanel = nullptr;
        eng::Node* heartItem = nullptr;
        eng::Node* shieldItem = nullptr;
        eng::Node* toMenu = nullptr;
        eng::Node* resume = nullptr;
    } nodes_;
    bool sawGameOver_ = false;
    int claims_ = 0;

    // The battle's fingers.
    bool stickDown_ = false;
    eng::Vec2 stickCentre_;
    eng::Vec2 stickAt_;
    bool shootDown_ = false;
    eng::Vec2 shootAt_;
    int shootTimer_ = 0;
    int steerTimer_ = 0;
    eng::Vec2 heading_{1.0f, 0.0f};
    int wanderTimer_ = 0;
    eng::Vec2 wander_{1.0f, 0.0f};
    int heartCooldown_ = 0;
    int shieldCooldown_ = 0;
    int propDelay_ = -1;
};

}  // namespace vantorel
