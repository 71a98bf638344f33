// Whole matches from the real tables, map and animations, stepped headless at 60 frames a
// second, with test code in the battle screen's place driving the player's archer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <numbers>

#include "battle/MatchStateHash.h"
#include "battle/OBBRect.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace vantorel {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kArchers = 10;

class MatchSimulationTest : public test::BattleTest {
  protected:
    // The battle screen's part of a frame: claim the resurrection offer when the player has
    // died, steer along circles joined by straight legs, and shoot three times a second.
    void drivePlayer(int frame) {
        ArcherSprite* me = player();
        if (!me->getIsAlive()) {
            me->resurrection();
            registry->pauseAllArcher(false);
            ++resurrections;
        }
        const int phase = frame % 900;
        float heading = 0.0f;
        if (phase < 600) {
            heading = static_cast<float>(2.0 * std::numbers::pi * phase / 300.0);
        } else {
            // Out toward the middle on the first legs, back on the later ones.
            heading = frame < 1800 ? 0.7853982f : 3.9269907f;
        }
        me->setTargetDirection(heading);
        me->move(heading);
        if (frame % 20 == 0)
            me->attack();
    }

    // Starts a new match in a fresh engine, as a new run of the game would.
    // Without the spatial shortcuts every obstacle test walks the whole list (spawning
    // included) and every arrow tests every archer.
    void restart(long seed, bool shortcuts = true) {
        endMatch();
        restartGame();
        SpriteManager::getInstance()->setSpatialShortcuts(shortcuts);
        startMatch(seed);
    }

    void runFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            drivePlayer(frame);
            director->drawFrame(kDt);
        }
    }

    // Positions, hearts, scores, levels and pellet positions, in registry order.
    std::uint64_t worldHash() const {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                h ^= (v >> (8 * i)) & 0xFF;
                h *= 1099511628211ull;
            }
        };
        auto mixFloat = [&mix](float f) { mix(std::bit_cast<std::uint32_t>(f)); };
        for (const auto& a : registry->getArchers()) {
            mixFloat(a->getPosition().x);
            mixFloat(a->getPosition().y);
            mixFloat(a->getHp());
            mix(static_cast<std::uint32_t>(a->getScore()));
            mix(static_cast<std::uint32_t>(a->getArcherLv()));
            mix(static_cast<std::uint32_t>(a->getArcherExp()));
        }
        for (int c = 0; c < battle::kCellCount; ++c)
            for (int r = 0; r < battle::kCellCount; ++r)
                for (const auto& pellet : registry->getFoodList(c, r)) {
                    mixFloat(pellet->getPosition().x);
                    mixFloat(pellet->getPosition().y);
                }
        return h;
    }

    std::vector<BulletSprite*> arrowsOnMap() const {
        std::vector<BulletSprite*> arrows;
        for (const auto& child : map->getChildren())
            if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()))
                arrows.push_back(arrow);
        return arrows;
    }

    int resurrections = 0;
};

TEST_F(MatchSimulationTest, AMinuteOfPlay) {
    ASSERT_EQ(registry->getArchers().size(), 10u);
    ASSERT_FALSE(registry->getZhangaiRects().empty()) << "the real map has obstacles";

    struct Watch {
        eng::Vec2 last;
        float firstFacing = 0;
        bool moved = false, turned = false, shot = false, wounded = false;
        int deaths = 0, respawns = 0;
        int diedAtFrame = -1;
        eng::Vec2 diedAt;
        float lastHp = 0;
        bool wasAlive = true;
    };
    std::vector<Watch> watch(kArchers);
    for (int i = 0; i < kArchers; ++i) {
        watch[i].last = archer(i)->getPosition();
        watch[i].firstFacing = archer(i)->getDirection();
        watch[i].lastHp = archer(i)->getHp();
    }

    // The registry flies faded arrows again: an arrow is new when it was not on the map in the
    // last frame, or was fading then and flies now.
    std::map<BulletSprite*, bool> lastFrameArrows;  // arrow -> it was fading
    std::map<BulletSprite*, bool> thisFrameArrows;
    int computerArrows = 0;
    int pelletCountErrors = 0;
    int outOfField = 0, insideObstacle = 0, cornerCuts = 0;
    std::vector<int> respawnFrames;
    int respawnScoreErrors = 0, respawnHeartErrors = 0, respawnInPlace = 0;
    int playerArrowsAfterProps = -1;
    int playerArrowsExpected = -1;
    const int exp0 = [&] {
        int sum = 0;
        for (int i = 1; i < kArchers; ++i)
            sum += archer(i)->getArcherExp() + 1000 * archer(i)->getArcherLv();
        return sum;
    }();

    constexpr int kFrames = 3600;
    constexpr int kPropFrame = 1800;
    int countFrom = -1;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kPropFrame) {
            drivePlayer(frame);  // resurrects first, if need be, so the props stay
            registry->getProp(13);
            registry->getProp(11);
            registry->getProp(9);
            EXPECT_EQ(player()->getFrontBulletNum(), 2);
            EXPECT_EQ(player()->getLineBulletNum(), 2);
            EXPECT_EQ(player()->getBackBulletNum(), 1);
            // drivePlayer has just shot with the old counts: watch the next shot instead.
            countFrom = frame + 20;
        } else if (frame == countFrom) {
            drivePlayer(frame);
            // Read after the step: a resurrection in it would have reset the counts.
            playerArrowsExpected = player()->getLineBulletNum() *
                                   (player()->getFrontBulletNum() + player()->getBackBulletNum());
            playerArrowsAfterProps = 0;
        } else {
            drivePlayer(frame);
        }
        if (frame == 2400) {
            // From here on every arrow passes obstacles, so archers behind them get hit too.
            registry->getProp(8);
            EXPECT_TRUE(player()->getIsBulletCQ());
        }
        director->drawFrame(kDt);

        thisFrameArrows.clear();
        for (BulletSprite* arrow : arrowsOnMap()) {
            thisFrameArrows[arrow] = arrow->getIsDead();
            const auto last = lastFrameArrows.find(arrow);
            if (last != lastFrameArrows.end() && !(last->second && !arrow->getIsDead()))
                continue;
            const int shooter = arrow->getArcherId();
            if (shooter > 0) {
                ++computerArrows;
                watch[static_cast<std::size_t>(shooter)].shot = true;
            } else if (countFrom >= 0 && frame >= countFrom && frame < countFrom + 19) {
                ++playerArrowsAfterProps;
            }
        }
        lastFrameArrows.swap(thisFrameArrows);

        if (registry->getFoodCount() != 280)
            ++pelletCountErrors;
        if (frame % 60 == 0 &&
            (filedFood(battle::kExpFood) != 200 || filedFood(battle::kHeartFood) != 80))
            ++pelletCountErrors;

        for (int i = 0; i < kArchers; ++i) {
            ArcherSprite* a = archer(i);
            Watch& w = watch[static_cast<std::size_t>(i)];
            const eng::Vec2 p = a->getPosition();
            if (p.x <= 30 || p.x >= 2778 || p.y <= 30 || p.y >= 2778)
                ++outOfField;
            // Each axis of a step is tested alone, so a diagonal step may cut the corner of
            // a grown outline, but no archer ever gets more than one step into one.
            if (!a->getIsCQ())
                for (const auto& obstacle : registry->getZhangaiRects()) {
                    const eng::Rect grown = obstacle->getRect();
                    if (!grown.containsPoint(p))
                        continue;
                    ++cornerCuts;
                    const float step = a->getSpeedRate();
                    const eng::Rect deep{grown.getMinX() + step, grown.getMinY() + step,
                                         grown.size.width - 2 * step, grown.size.height - 2 * step};
                    if (deep.containsPoint(p))
                        ++insideObstacle;
                }
            // A step, not a respawn's jump.
            const float moved = p.distance(w.last);
            w.moved |= w.wasAlive && moved > 0 && moved <= a->getSpeedRate() + 0.001f;
            w.last = p;
            w.turned |= a->getDirection() != w.firstFacing;
            if (a->getIsAlive() && a->getHp() < w.lastHp)
                w.wounded = true;
            if (w.wasAlive && !a->getIsAlive()) {
                ++w.deaths;
                w.wounded = true;
                w.diedAtFrame = frame;
                w.diedAt = p;
            } else if (!w.wasAlive && a->getIsAlive() && i > 0) {
                ++w.respawns;
                respawnFrames.push_back(frame - w.diedAtFrame);
                // Score 50, plus any pellets eaten in the frame of the respawn.
                respawnScoreErrors += a->getScore() < 50 || (a->getScore() - 50) % 15 != 0;
                respawnHeartErrors += a->getHp() != static_cast<float>(a->getMaxHp());
                respawnInPlace += p == w.diedAt;
            }
            w.wasAlive = a->getIsAlive();
            w.lastHp = a->getHp();
        }
    }

    int moved = 0, turned = 0, shot = 0, wounded = 0, deaths = 0, respawns = 0, leveled = 0;
    int computerKills = 0;
    for (int i = 1; i < kArchers; ++i) {
        const Watch& w = watch[static_cast<std::size_t>(i)];
        moved += w.moved;
        turned += w.turned;
        shot += w.shot;
        wounded += w.wounded;
        deaths += w.deaths;
        respawns += w.respawns;
        leveled += archer(i)->getArcherLv() > 1;
        computerKills += archer(i)->getKillNum();
    }
    int exp1 = 0;
    for (int i = 1; i < kArchers; ++i)
        exp1 += archer(i)->getArcherExp() + 1000 * archer(i)->getArcherLv();

    std::printf(
        "  moved %d turned %d shot %d (%d arrows) wounded %d deaths %d respawns %d leveled %d, "
        "player kills %d, player resurrections %d, frames in a grown corner %d\n",
        moved, turned, shot, computerArrows, wounded, deaths, respawns, leveled,
        player()->getKillNum(), resurrections, cornerCuts);

    EXPECT_EQ(moved, 9);
    EXPECT_EQ(turned, 9);
    EXPECT_GE(shot, 1);
    EXPECT_GE(wounded, 1);
    EXPECT_GE(deaths, 1);
    EXPECT_GE(respawns, 1);
    EXPECT_GE(leveled, 1);
    EXPECT_GT(exp1, exp0) << "computer archers ate";
    EXPECT_EQ(computerKills, 0) << "kills by computer archers are never credited";
    EXPECT_EQ(pelletCountErrors, 0) << "every eaten pellet is replaced at once";
    EXPECT_EQ(outOfField, 0);
    EXPECT_EQ(insideObstacle, 0);
    for (int frames : respawnFrames) {
        EXPECT_GE(frames, 30);
        EXPECT_LE(frames, 31);
    }
    EXPECT_EQ(respawnScoreErrors, 0);
    EXPECT_EQ(respawnHeartErrors, 0);
    EXPECT_EQ(respawnInPlace, 0);
    EXPECT_EQ(playerArrowsAfterProps, playerArrowsExpected);
    EXPECT_EQ(playerArrowsExpected, 6);
    EXPECT_TRUE(contentErrors().empty()) << contentErrors().front();
}

TEST_F(MatchSimulationTest, ASeedReplaysTheMatch) {
    constexpr int kFrames = 600;
    restart(1234);
    const std::uint64_t start = worldHash();
    runFrames(kFrames);
    const std::uint64_t first = worldHash();
    EXPECT_NE(first, start) << "the world moved";

    restart(1234);
    EXPECT_EQ(worldHash(), start);
    runFrames(kFrames);
    EXPECT_EQ(worldHash(), first);

    restart(4321);
    runFrames(kFrames);
    EXPECT_NE(worldHash(), first);
}

// The word hashes keep the pellets' share as they are filed and eaten and read the registry's
// list of arrows: both must stay what a walk of the grid and of the map finds, and the three
// hashes must see the same changes, frame by frame, through a match with arrows flying thick.
TEST_F(MatchSimulationTest, TheWordHashesKeepUpWithTheGridAndTheMapAndSeeWhatTheByteHashSees) {
    restart(2024);
    for (int prop : {13, 11, 9})
        registry->getProp(prop);
    std::uint64_t lastLanes = 0;
    std::uint64_t lastWords = 0;
    std::uint64_t lastBytes = 0;
    int pelletsMoved = 0;  // frames in which pellets were eaten and replaced elsewhere
    std::uint64_t lastSum = registry->getPelletHashSum();
    std::size_t mostArrows = 0;
    for (int frame = 0; frame < 900; ++frame) {
        drivePlayer(frame);
        director->drawFrame(kDt);
        std::uint64_t sum = 0;
        std::size_t count = 0;
        for (int c = 0; c < battle::kCellCount; ++c)
            for (int r = 0; r < battle::kCellCount; ++r)
                for (const auto& pellet : registry->getFoodList(c, r)) {
                    sum += pelletStateHash(pellet->getPosition(), pellet->getFoodType());
                    ++count;
                }
        ASSERT_EQ(registry->getPelletHashSum(), sum) << "frame " << frame;
        ASSERT_EQ(registry->getFoodCount(), count) << "frame " << frame;
        pelletsMoved += sum != lastSum ? 1 : 0;
        lastSum = sum;

        std::vector<BulletSprite*> listed;
        for (const auto& arrow : registry->getArrowsOnMap())
            listed.push_back(arrow.get());
        std::vector<BulletSprite*> onMap = arrowsOnMap();
        std::sort(listed.begin(), listed.end());
        std::sort(onMap.begin(), onMap.end());
        ASSERT_EQ(listed, onMap) << "frame " << frame;
        mostArrows = std::max(mostArrows, onMap.size());

        const float clock = static_cast<float>(frame) * kDt;
        const std::uint64_t lanes = hashMatchState(clock, StateHashScheme::Lanes);
        const std::uint64_t words = hashMatchState(clock, StateHashScheme::Words);
        const std::uint64_t bytes = hashMatchState(clock, StateHashScheme::BytewiseFnv);
        ASSERT_NE(words, bytes);
        ASSERT_NE(lanes, words);
        ASSERT_EQ(words != lastWords, bytes != lastBytes) << "frame " << frame;
        ASSERT_EQ(lanes != lastLanes, bytes != lastBytes) << "frame " << frame;
        lastLanes = lanes;
        lastWords = words;
        lastBytes = bytes;
    }
    EXPECT_GT(pelletsMoved, 0) << "no pellet was eaten: the sum was never put to the test";
    EXPECT_GT(mostArrows, 20u) << "too few arrows to prove the list";
}

TEST_F(MatchSimulationTest, TheSpatialShortcutsPlayTheSameMatchesAsTheFullWalk) {
    // Twenty seeds, ten seconds each (the player armed, so arrows fly thick), hashed at every
    // frame; the full walk's runs also count what the grid must get right.
    constexpr int kSeeds = 20;
    constexpr int kFrames = 600;
    int arrowsOnObstacles = 0;
    int archersHit = 0;
    for (long seed = 1; seed <= kSeeds; ++seed) {
        std::vector<std::uint64_t> hashes[2];
        for (bool grid : {false, true}) {
            restart(seed * 7919, grid);
            for (int prop : {13, 11, 9})
                registry->getProp(prop);
            std::vector<std::uint64_t>& run = hashes[grid ? 1 : 0];
            for (int frame = 0; frame < kFrames; ++frame) {
                drivePlayer(frame);
                std::vector<float> hearts;
                for (const auto& a : registry->getArchers())
                    hearts.push_back(a->getHp());
                director->drawFrame(kDt);
                run.push_back(hashMatchState(static_cast<float>(frame) * kDt));
                if (grid)
                    continue;
                for (std::size_t i = 0; i < hearts.size(); ++i)
                    archersHit += registry->getArchers()[i]->getHp() < hearts[i];
                for (BulletSprite* arrow : arrowsOnMap()) {
                    const OBBRect shape = arrow->getOBBRect();
                    for (const auto& obstacle : registry->getZhangaiRects())
                        if (!arrow->getIsDead() && shape.overlaps(obstacle->getRealRect())) {
                            ++arrowsOnObstacles;
                            break;
                        }
                }
            }
        }
        ASSERT_EQ(hashes[0], hashes[1]) << "seed " << seed * 7919;
    }
    EXPECT_GT(arrowsOnObstacles, 0) << "no arrow reached an obstacle: the test proves little";
    EXPECT_GT(archersHit, 0) << "no archer was hit: the test proves little";
}

}  // namespace
}  // namespace vantorel
