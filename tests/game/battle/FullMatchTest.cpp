// One whole match, ten minutes at a fixed 1/60 s on the real tables, map and animations, with
// test code in the battle screen's place steering the player's archer. Every frame it checks
// what must hold all along: the registry's counts, the battlefield's bounds, the computer
// archers' respawns, and that no score or direction goes bad.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tests/game/battle/BattleTestSupport.h"

namespace vantorel {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
constexpr int kMatchFrames = 600 * kFramesPerSecond;
// A seed under which arrows often hit archers that are already dead (see the respawn checks).
constexpr long kMatchSeed = 13;

constexpr std::size_t kArchers = 10;
constexpr int kExpPellets = 200;
constexpr int kHeartPellets = 80;
constexpr float kFieldLow = 30.0f;
constexpr float kFieldHigh = 2778.0f;

// A computer archer comes back half a second after its death, give or take one frame.
constexpr int kRespawnFrames = kFramesPerSecond / 2;
constexpr int kRespawnSlack = 1;
constexpr int kRespawnScore = 50;

// The player's driver.
constexpr float kTurnPerFrame = 0.012f;  // a full circle in about 8.7 s
constexpr int kTurnFlipFrames = 437;     // the turning sense flips now and then
constexpr int kReverseFrames = 1291;     // and the heading reverses, so the path wanders
constexpr int kShootFrames = 30;         // shoot every half second
constexpr int kPropFrames = 20 * kFramesPerSecond;
constexpr int kResurrectAfterFrames = 45;  // how long the resurrection offer stays open
constexpr int kPropCycle[] = {13, 11, 9, 0, 12, 10, 6, 2, 7, 5, 8, 3, 1, 4};

// Counts the frames on which an invariant failed and keeps the first case for the message.
struct Breach {
    int count = 0;
    std::string first;
    void note(int frame, const std::string& what) {
        if (count++ == 0)
            first = "frame " + std::to_string(frame) + ": " + what;
    }
};

std::string describe(const ArcherSprite& a) {
    char text[160];
    std::snprintf(text, sizeof text, "archer %d at (%.3f, %.3f) hp %.2f/%d score %d alive %d",
                  a.getArcherId(), static_cast<double>(a.getPosition().x),
                  static_cast<double>(a.getPosition().y), static_cast<double>(a.getHp()),
                  a.getMaxHp(), a.getScore(), a.getIsAlive() ? 1 : 0);
    return text;
}

class FullMatchTest : public test::BattleTest {
  protected:
    struct Watch {
        bool alive = true;  // as last seen
        int diedAt = -1;    // frame of the last death
        float lastHp = 0.0f;
        eng::Vec2 lastPosition;
        bool overdueNoted = false;
    };

    void SetUp() override {
        test::BattleTest::SetUp();
        // The probe must run before any archer or arrow in a frame: it then sees a respawn
        // (done by a timed action, before the per-frame callbacks) before anything can feed or
        // hurt the archer. Callbacks run in the order they were scheduled, so the match the
        // fixture opened is replaced by one created after the probe.
        endMatch();
        restartGame();
        probe_ = eng::Node::create();
        scene->addChild(probe_.get());
        probe_->schedule([this](float) { probeRespawns(); }, "full-match-probe");
        startMatch(kMatchSeed);
    }

    // The battle screen's part of a frame, before the engine steps it.
    void drivePlayer() {
        ArcherSprite* me = player();
        if (!me->getIsAlive()) {
            if (playerDiedAt_ < 0)
                playerDiedAt_ = frame_;
            if (frame_ - playerDiedAt_ >= kResurrectAfterFrames) {
                // As the battle screen does when the offer is claimed.
                me->resurrection();
                registry->pauseAllArcher(false);
                watch_[0].alive = true;
                ++resurrections_;
                playerDiedAt_ = -1;
            }
        }
        if (frame_ > 0 && frame_ % kTurnFlipFrames == 0)
            turn_ = -turn_;
        if (frame_ > 0 && frame_ % kReverseFrames == 0)
            heading_ += static_cast<float>(std::numbers::pi);
        heading_ = std::fmod(heading_ + turn_, static_cast<float>(2.0 * std::numbers::pi));
        if (heading_ < 0.0f)
            heading_ += static_cast<float>(2.0 * std::numbers::pi);
        me->setTargetDirection(heading_);
        me->move(heading_);
        if (frame_ % kShootFrames == 0)
            me->attack();
        if (frame_ > 0 && frame_ % kPropFrames == 0) {
            registry->getProp(kPropCycle[propIndex_ % std::size(kPropCycle)]);
            ++propIndex_;
        }
    }

    // Runs first among the per-frame callbacks: computer archers that came back this frame.
    void probeRespawns() {
        const auto& archers = registry->getArchers();
        for (std::size_t i = 1; i < archers.size() && i < watch_.size(); ++i) {
            const ArcherSprite& a = *archers[i];
            Watch& w = watch_[i];
            if (w.alive) {
                // Only a respawn moves an archer before the per-frame callbacks, and a living
                // archer has none due.
                if (a.getPosition() != w.lastPosition)
                    liveRespawn_.note(frame_, describe(a) + " jumped while alive, from (" +
                                                  std::to_string(w.lastPosition.x) + ", " +
                                                  std::to_string(w.lastPosition.y) + ")");
                continue;
            }
            if (!a.getIsAlive())
                continue;
            ++returns_;
            const int after = frame_ - w.diedAt;
            if (after < kRespawnFrames - kRespawnSlack || after > kRespawnFrames + kRespawnSlack)
                lateOrEarly_.note(frame_, describe(a) + " back " + std::to_string(after) +
                                              " frames after its death at frame " +
                                              std::to_string(w.diedAt));
            if (a.getScore() != kRespawnScore)
                respawnScore_.note(frame_, describe(a) + " came back");
            if (a.getHp() != static_cast<float>(a.getMaxHp()))
                respawnHearts_.note(frame_, describe(a) + " came back");
            w.alive = true;
            w.lastHp = a.getHp();
        }
    }

    // What must hold after every frame.
    void checkFrame() {
        const auto& archers = registry->getArchers();
        if (archers.size() != kArchers) {
            archerCount_.note(frame_, std::to_string(archers.size()) + " archers");
            return;  // the per-archer watch below assumes the full list
        }

        int exp = 0;
        int hearts = 0;
        pellets_.clear();
        for (int c = 0; c < battle::kCellCount; ++c)
            for (int r = 0; r < battle::kCellCount; ++r)
                for (const auto& pellet : registry->getFoodList(c, r)) {
                    const int type = pellet->getFoodType();
                    exp += type == battle::kExpFood;
                    hearts += type == battle::kHeartFood;
                    pellets_.push_back(pellet.get());
                }
        if (exp != kExpPellets || hearts != kHeartPellets)
            foodCount_.note(frame_, std::to_string(exp) + " experience and " +
                                        std::to_string(hearts) + " heart pellets");
        // A pellet filed last frame and not now was eaten. An eaten pellet stays alive while it
        // slides away, so no new pellet can take its address within the frame.
        std::sort(pellets_.begin(), pellets_.end());
        for (const FoodSprite* before : lastPellets_)
            eaten_ += !std::binary_search(pellets_.begin(), pellets_.end(), before);
        lastPellets_.swap(pellets_);

        for (std::size_t i = 0; i < kArchers; ++i) {
            const ArcherSprite& a = *archers[i];
            Watch& w = watch_[i];
            const eng::Vec2 p = a.getPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a.getDirection()) ||
                !std::isfinite(a.getTargetDirection()))
                notFinite_.note(frame_, describe(a));
            if (!(p.x > kFieldLow && p.x < kFieldHigh && p.y > kFieldLow && p.y < kFieldHigh))
                outOfField_.note(frame_, describe(a));
            if (a.getScore() < 0)
                negativeScore_.note(frame_, describe(a));

            if (w.alive && !a.getIsAlive()) {
                w.alive = false;
                w.diedAt = frame_;
                w.overdueNoted = false;
                ++(i == 0 ? playerDeaths_ : computerDeaths_);
            } else if (!w.alive && !a.getIsAlive() && a.getHp() < w.lastHp) {
                ++hitWhileDead_;  // arrows still test dead archers
            }
            if (i > 0 && !w.alive && !w.overdueNoted &&
                frame_ - w.diedAt > kRespawnFrames + kRespawnSlack) {
                w.overdueNoted = true;
                overdue_.note(frame_,
                              describe(a) + " still dead since frame " + std::to_string(w.diedAt));
            }
            w.lastHp = a.getHp();
            w.lastPosition = p;
        }
    }

    eng::RefPtr<eng::Node> probe_;
    std::vector<Watch> watch_;
    int frame_ = 0;
    float heading_ = 0.7853982f;  // out toward the middle first
    float turn_ = kTurnPerFrame;
    std::size_t propIndex_ = 0;
    int playerDiedAt_ = -1;

    std::vector<const FoodSprite*> pellets_, lastPellets_;
    long eaten_ = 0;
    int playerDeaths_ = 0, computerDeaths_ = 0, returns_ = 0, resurrections_ = 0;
    int hitWhileDead_ = 0;

    Breach archerCount_, foodCount_, outOfField_, notFinite_, negativeScore_;
    Breach lateOrEarly_, overdue_, respawnScore_, respawnHearts_, liveRespawn_;
};

TEST_F(FullMatchTest, TenMinutesKeepTheWorldWhole) {
    ASSERT_EQ(registry->getArchers().size(), kArchers);
    ASSERT_FALSE(registry->getZhangaiRects().empty()) << "the real map has obstacles";
    ASSERT_TRUE(probe_->isScheduled("full-match-probe"));

    watch_.resize(kArchers);
    for (std::size_t i = 0; i < kArchers; ++i)
        watch_[i].lastHp = archer(static_cast<int>(i))->getHp();
    frame_ = -1;
    checkFrame();  // the start counts too, and it fills the pellet list for the eaten count

    const auto start = std::chrono::steady_clock::now();
    for (frame_ = 0; frame_ < kMatchFrames; ++frame_) {
        drivePlayer();
        director->drawFrame(kDt);
        checkFrame();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const int playerKills = player()->getKillNum();
    std::printf(
        "  %d frames in %.2f s: player kills %d, deaths %d (computer %d, player %d), "
        "computer returns %d, player resurrections %d, pellets eaten %ld, hits on dead "
        "archers %d, props picked %zu\n",
        kMatchFrames, seconds, playerKills, computerDeaths_ + playerDeaths_, computerDeaths_,
        playerDeaths_, returns_, resurrections_, eaten_, hitWhileDead_, propIndex_);

    EXPECT_EQ(archerCount_.count, 0) << archerCount_.first;
    EXPECT_EQ(foodCount_.count, 0) << foodCount_.first;
    EXPECT_EQ(outOfField_.count, 0) << outOfField_.first;
    EXPECT_EQ(notFinite_.count, 0) << notFinite_.first;
    EXPECT_EQ(negativeScore_.count, 0) << negativeScore_.first;
    EXPECT_EQ(lateOrEarly_.count, 0) << lateOrEarly_.first;
    EXPECT_EQ(overdue_.count, 0) << overdue_.first;
    EXPECT_EQ(respawnScore_.count, 0) << respawnScore_.first;
    EXPECT_EQ(respawnHearts_.count, 0) << respawnHearts_.first;
    EXPECT_EQ(liveRespawn_.count, 0) << liveRespawn_.first;

    // The match really played.
    EXPECT_GT(playerKills, 0);
    EXPECT_GT(computerDeaths_ + playerDeaths_, 0);
    EXPECT_GT(returns_, 0);
    EXPECT_GT(eaten_, 0);
    // Dead archers were hit again, so one respawn per death was put to the test.
    EXPECT_GT(hitWhileDead_, 0);
    EXPECT_TRUE(contentErrors().empty()) << contentErrors().front();
}

}  // namespace
}  // namespace vantorel
