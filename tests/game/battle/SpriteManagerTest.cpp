#include "battle/SpriteManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "battle/ArcherSprite.h"
#include "battle/Tuning.h"
#include "engine/sprite/SpriteBatch.h"
#include "tests/game/battle/RegistryFixture.h"

namespace vantorel {
namespace {

using test::RegistryTest;

// The helpers hand out raw pointers taken from the registry's own references. Read them again
// after a new match starts, and keep an eng::RefPtr where an object has to outlive the registry's
// hold on it.
class SpriteManagerTest : public RegistryTest {
  protected:
    // An index past the end makes at() throw, so the test fails there instead of reading beyond
    // the list.
    ArcherSprite* archer(std::size_t i) { return registry().getArchers().at(i).get(); }

    // Every pellet filed in the registry, checked to sit in the cell of its position.
    std::vector<FoodSprite*> filedPellets() {
        std::vector<FoodSprite*> pellets;
        // Columns run outside and rows inside, so the result is ordered by cell and then by place
        // in the cell's list. snapshot() depends on this order being the same for two equal
        // matches.
        for (int column = 0; column < 39; ++column) {
            for (int row = 0; row < 39; ++row) {
                for (const auto& pellet : registry().getFoodList(column, row)) {
                    // The cell a pellet remembers and the cell its position works out to are
                    // checked apart, since either one could drift from the list that holds the
                    // pellet. A mismatch is recorded but the walk goes on, so the returned count
                    // stays complete.
                    EXPECT_EQ(pellet->getMapId(), eng::Vec2(column, row));
                    EXPECT_EQ(GameMap::cellOf(pellet->getPosition()), eng::Vec2(column, row));
                    pellets.push_back(pellet.get());
                }
            }
        }
        return pellets;
    }

    // Everything a seed decides about a match.
    struct Snapshot {
        std::vector<std::pair<float, float>> archerPositions;
        std::vector<int> skins, bulletTypes, scores, names;
        std::vector<std::pair<float, float>> pelletPositions;
        std::vector<float> pelletScales;
        // Compares vector by vector, size first and then each element, with floats compared
        // exactly. A single pellet that moved by the smallest step makes two snapshots unequal.
        bool operator==(const Snapshot&) const = default;
    };
    // Copies plain values and no pointers, so a snapshot stays usable after its match has been
    // taken out of the scene.
    Snapshot snapshot() {
        Snapshot s;
        for (const auto& a : registry().getArchers()) {
            s.archerPositions.emplace_back(a->getPositionX(), a->getPositionY());
            s.skins.push_back(a->getSkinType());
            s.bulletTypes.push_back(a->getBulletType());
            s.scores.push_back(a->getScore());
            s.names.push_back(a->getNameIndex());
        }
        for (FoodSprite* pellet : filedPellets()) {
            s.pelletPositions.emplace_back(pellet->getPositionX(), pellet->getPositionY());
            s.pelletScales.push_back(pellet->getFoodScale());
        }
        return s;
    }
};

TEST_F(SpriteManagerTest, APopulatedMatchHasThePlayerNineRivalsAnd280Pellets) {
    GameMap* map = startMatch();
    const DataManager& data = DataManager::getInstance();

    ASSERT_EQ(registry().getArchers().size(), 10u);
    EXPECT_EQ(registry().getArcherMap(), map);
    EXPECT_EQ(map->getPosition(), eng::Vec2(420, 220));

    ArcherSprite* player = archer(0);
    EXPECT_EQ(registry().getPlayerArcher(), player);
    EXPECT_EQ(map->getPlayer(), player);
    EXPECT_EQ(player->getArcherId(), 0);
    EXPECT_FALSE(player->getIsAI());
    EXPECT_EQ(player->getPosition(), eng::Vec2(50, 50));
    EXPECT_EQ(player->getLocalZOrder(), 100);
    EXPECT_EQ(player->getSpeedRate(), tuning::kPlayerSpeed);
    EXPECT_EQ(player->getSkinType(), data.getNowUseSkinIndex());
    EXPECT_EQ(player->getNameIndex(), data.getNameIndex());
    EXPECT_EQ(player->getParent(), map);
    EXPECT_EQ(player->getMap(), map);
    // The start point shows at the middle of the 960 x 540 screen.
    EXPECT_EQ(map->convertToWorldSpace(player->getPosition()), eng::Vec2(470, 270));

    std::set<int> names{player->getNameIndex()};
    for (std::size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        ArcherSprite* rival = archer(i);
        EXPECT_EQ(rival->getArcherId(), static_cast<int>(i));
        EXPECT_TRUE(rival->getIsAI());
        EXPECT_EQ(rival->getLocalZOrder(), 99);
        EXPECT_EQ(rival->getParent(), map);
        EXPECT_EQ(rival->getMap(), map);
        EXPECT_GE(rival->getSkinType(), 1);
        EXPECT_LE(rival->getSkinType(), 4);
        EXPECT_NE(rival->getBulletType(), 4);
        EXPECT_GE(rival->getBulletType(), 0);
        EXPECT_LE(rival->getBulletType(), 6);
        EXPECT_GE(rival->getScore(), 100);
        EXPECT_LE(rival->getScore(), 499);
        const eng::Vec2 p = rival->getPosition();
        EXPECT_GE(p.x, 50.0f);
        EXPECT_LT(p.x, 2758.0f);
        EXPECT_GE(p.y, 50.0f);
        EXPECT_LT(p.y, 2758.0f);
        EXPECT_TRUE(isFree(p));
        EXPECT_TRUE(names.insert(rival->getNameIndex()).second) << "a name is used twice";
    }

    const std::vector<FoodSprite*> pellets = filedPellets();
    EXPECT_EQ(pellets.size(), 280u);
    EXPECT_EQ(registry().getFoodCount(), 280u);
    EXPECT_EQ(map->getExpFoodBatchNode()->getChildrenCount(), 200u);
    EXPECT_EQ(map->getHpFoodBatchNode()->getChildrenCount(), 80u);
    for (FoodSprite* pellet : pellets) {
        eng::SpriteBatch* batch = registry().getFoodBatchNode(pellet->getFoodType());
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(pellet->getParent(), batch);
        EXPECT_EQ(pellet->getTexture(), batch->getTexture());
        EXPECT_TRUE(isFree(pellet->getPosition()));
    }
    // Whole archers from the shipped content: nothing was missing.
    for (const auto& a : registry().getArchers())
        EXPECT_NE(a->getBody(), nullptr) << a->getArcherId();
    for (const auto& line : log_.lines)
        ADD_FAILURE() << line.tag << ": " << line.text;
}

// A figure table whose hearts are the largest int once gave every archer a float that no int
// holds ("img/-2147483648xue.png", undefined behaviour the sanitizer build now traps): the
// table reader keeps hearts within 1 to 1000, and the match is built from that.
TEST_F(SpriteManagerTest, AFigureTableOfTheLargestHeartCountStillBuildsAMatch) {
    useOverrides();
    std::string figures = R"({"figures": [)";
    for (int id = 1; id <= 5; ++id)
        figures += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) +
                   R"(, "speed": 5, "hp": 2147483647, "hpfloat": 3.0})";
    writeOverride("FigureData.json", figures + "]}");
    startMatch();
    ASSERT_EQ(registry().getArchers().size(), 10u);
    for (const auto& archer : registry().getArchers()) {
        EXPECT_EQ(archer->getMaxHp(), 1000);
        EXPECT_EQ(archer->getHp(), 1000.0f);
    }
}

TEST_F(SpriteManagerTest, ComputerArchersDrawEverySkinAndArrowTypeButTheFourth) {
    startMatch();
    // Grows the match far past its usual ten so that rare draws show up. The loop relies on each
    // call adding at least one archer; otherwise it would not end.
    while (registry().getArchers().size() < 150)
        registry().addArcherSprites();
    std::set<int> skins, bulletTypes;
    // Both start values lie outside the score range 100 to 499, so the first rival replaces them.
    int lowest = 1000, highest = 0;
    for (std::size_t i = 1; i < 150; ++i) {
        ASSERT_EQ(archer(i)->getArcherId(), static_cast<int>(i));
        skins.insert(archer(i)->getSkinType());
        bulletTypes.insert(archer(i)->getBulletType());
        lowest = std::min(lowest, archer(i)->getScore());
        highest = std::max(highest, archer(i)->getScore());
    }
    EXPECT_EQ(skins, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(bulletTypes, (std::set<int>{0, 1, 2, 3, 5, 6}));
    // The outer bounds are the rule; the inner ones show that the draw reaches near both ends. If
    // the 400 scores are equally likely, all 149 rivals miss the lowest 20 with a chance of 0.95
    // to the power 149, about 1 in 2000.
    EXPECT_GE(lowest, 100);
    EXPECT_LT(lowest, 120);
    EXPECT_LE(highest, 499);
    EXPECT_GT(highest, 480);
}

TEST_F(SpriteManagerTest, TheSameSeedReplaysTheSameMatch) {
    // The first match runs on the state the fixture leaves behind. That state has to equal
    // kFixedSeed with tempSymbol at 1, because the second match is put there by hand.
    startMatch();
    const Snapshot first = snapshot();
    scene->removeAllChildren();

    eng::seedRandom(test::kFixedSeed);
    // A static counter outlives the match, so reseeding alone does not bring back the starting
    // state.
    FoodSprite::tempSymbol = 1;
    startMatch();
    EXPECT_TRUE(snapshot() == first);

    scene->removeAllChildren();
    eng::seedRandom(test::kFixedSeed + 1);
    startMatch();
    // Guards the comparison itself: if snapshots were empty or ignored the random parts, this
    // would be equal too.
    EXPECT_FALSE(snapshot() == first);
}

TEST_F(SpriteManagerTest, AFreshMatchStartsAgainFromIdZeroWithNothingOfTheLastOne) {
    GameMap* oldMap = startMatch();
    // Holding the old map also keeps its address taken, so the new map cannot be allocated there
    // and the parent checks below can tell the two apart.
    eng::RefPtr<GameMap> keepOld(oldMap);  // the old screen may still be around

    registry().clearAllData();
    EXPECT_TRUE(registry().getArchers().empty());
    EXPECT_EQ(registry().getFoodCount(), 0u);
    EXPECT_EQ(registry().getPlayerArcher(), nullptr);
    EXPECT_EQ(registry().getArcherMap(), nullptr);
    EXPECT_EQ(registry().getFoodBatchNode(1), nullptr);
    // With the batches gone there is nothing to attach a pellet to, so adding one gives null.
    EXPECT_EQ(registry().addFoodSprite(1, {0, 0}), nullptr);

    scene->removeChild(oldMap);
    GameMap* newMap = startMatch();
    ASSERT_EQ(registry().getArchers().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(archer(i)->getArcherId(), static_cast<int>(i));
        EXPECT_EQ(archer(i)->getParent(), newMap);
    }
    EXPECT_EQ(registry().getPlayerArcher()->getParent(), newMap);
    const std::vector<FoodSprite*> pellets = filedPellets();
    EXPECT_EQ(pellets.size(), 280u);
    for (FoodSprite* pellet : pellets) {
        // A pellet hangs under its batch and the batch under the map, so the map is two steps up.
        // The ASSERT protects the second step from a null parent.
        ASSERT_NE(pellet->getParent(), nullptr);
        EXPECT_EQ(pellet->getParent()->getParent(), newMap);
    }
}

TEST_F(SpriteManagerTest, FoodBatchesByKind) {
    GameMap* map = startMatch();
    EXPECT_EQ(registry().getFoodBatchNode(1), map->getExpFoodBatchNode());
    EXPECT_EQ(registry().getFoodBatchNode(2), map->getHpFoodBatchNode());
    // The kinds are 1 and 2; the values just outside on both sides give null rather than a
    // neighbouring batch.
    EXPECT_EQ(registry().getFoodBatchNode(0), nullptr);
    EXPECT_EQ(registry().getFoodBatchNode(3), nullptr);
}

TEST_F(SpriteManagerTest, SpawnPointsAreRedrawnUntilTheyLeaveEveryGrownObstacle) {
    // The replacement map has to be in place before startMatch(), which builds the match from it.
    useOverrides();
    writeOverride("map/map.tmx", test::twoHoleMap());
    startMatch();

    // Everything drawn at random landed in one of the two holes: each took many redraws.
    for (std::size_t i = 1; i < 10; ++i) {
        const eng::Vec2 p = archer(i)->getPosition();
        EXPECT_TRUE(test::inHoleA(p) || test::inHoleB(p)) << i;
    }
    for (FoodSprite* pellet : filedPellets()) {
        const eng::Vec2 p = pellet->getPosition();
        EXPECT_TRUE(test::inHoleA(p) || test::inHoleB(p)) << p.x << ", " << p.y;
    }

    // The draw: x then y, r x 2708 + 50 each, again while the point is blocked.
    for (int round = 0; round < 20; ++round) {
        // The expected point is worked out from a seed first; the same seed is set again below so
        // that the registry starts from the same random numbers.
        eng::seedRandom(500 + round);
        eng::Vec2 expected;
        int draws = 0;
        do {
            // Two separate statements fix x before y. As arguments of one call their order would
            // be unspecified, and the expected point could come out swapped.
            const float x = eng::randomFloat() * 2708.0f + 50.0f;
            const float y = eng::randomFloat() * 2708.0f + 50.0f;
            expected = {x, y};
            ++draws;
        } while (!isFree(expected));
        // A first draw that is already free would prove nothing about redrawing, so each seed has
        // to need at least two.
        ASSERT_GT(draws, 1);
        eng::seedRandom(500 + round);
        EXPECT_EQ(registry().getRandomPoint(), expected) << round;
    }
}

TEST_F(SpriteManagerTest, TheRankingSortsByScoreAndKeepsRegistryOrderAmongEquals) {
    startMatch();
    struct Case {
        const char* what;
        std::vector<int> scores;       // by archer id
        std::vector<std::size_t> ids;  // the expected order
    };
    const Case cases[] = {
        {"all equal", std::vector<int>(10, 100), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"ties at several scores",
         {10, 30, 20, 30, 10, 50, 20, 0, 50, 30},
         {5, 8, 1, 3, 9, 2, 6, 0, 4, 7}},
        {"the player alone on top",
         {999, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        // Each ranking starts from the one before: ties go back to registry order however the
        // last one stood.
        {"all equal after a reversed order",
         std::vector<int>(10, 7),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one climbs past the rest",
         {7, 7, 7, 7, 7, 7, 7, 7, 7, 8},
         {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> expected;
        for (std::size_t i = 0; i < 10; ++i)
            archer(i)->setScore(c.scores[i]);
        for (std::size_t id : c.ids)
            expected.emplace_back(archer(id)->getNameIndex(), c.scores[id]);
        EXPECT_EQ(registry().getAllArcherNameIndexBySort(), expected);
    }
}

TEST_F(SpriteManagerTest, TheRankingStaysStableBeyondTheSizeWhereSortingIsTriviallyStable) {
    // Small ranges get sorted by insertion, which is stable anyway; 40 archers are not.
    startMatch();
    while (registry().getArchers().size() < 40)
        registry().addArcherSprites();
    for (std::size_t i = 0; i < 40; ++i) {
        // There are only 15 name indices, so 40 archers would share some and a swap could go
        // unseen. The values 100 to 139 make each archer recognisable.
        archer(i)->setNameIndex(static_cast<int>(100 + i));
        // As 7 leaves 1 when divided by 3, the scores run 0, 1, 2, 0, 1, 2 and so on, which leaves
        // 13 or 14 archers tied at each score.
        archer(i)->setScore(static_cast<int>((i * 7) % 3));
    }
    std::vector<std::pair<int, int>> expected;
    // Builds the order without any sorting: ids 2, 5, 8 up to 38 with score 2 come first, then
    // those with 1, then those with 0.
    for (int score = 2; score >= 0; --score)
        for (std::size_t i = 0; i < 40; ++i)
            if (archer(i)->getScore() == score)
                expected.emplace_back(static_cast<int>(100 + i), score);
    EXPECT_EQ(registry().getAllArcherNameIndexBySort(), expected);
}

TEST_F(SpriteManagerTest, PauseStopsAndResumesEveryArcher) {
    startMatch();
    registry().pauseAllArcher(true);
    for (const auto& a : registry().getArchers())
        EXPECT_FALSE(a->getIsCanMove()) << a->getArcherId();
    registry().pauseAllArcher(false);
    for (const auto& a : registry().getArchers())
        EXPECT_TRUE(a->getIsCanMove()) << a->getArcherId();
}

TEST_F(SpriteManagerTest, ThePlayersDeathPausesEveryoneAndKeepsThePlayerRanked) {
    startMatch();
    ArcherSprite* player = archer(0);
    player->setScore(321);
    // A copy of the references, so the archers stay alive for the pointer comparison below even if
    // the registry were to drop one.
    const std::vector<eng::RefPtr<ArcherSprite>> before = registry().getArchers();

    registry().removeArcherSprite(player);

    EXPECT_FALSE(player->getIsAlive());
    for (const auto& a : registry().getArchers())
        EXPECT_FALSE(a->getIsCanMove()) << a->getArcherId();
    ASSERT_EQ(registry().getArchers().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(archer(i), before[i].get());
    EXPECT_EQ(player->getScore(), 321);
    const auto ranking = registry().getAllArcherNameIndexBySort();
    ASSERT_EQ(ranking.size(), 10u);
    // Looks for name and score as a pair, so a player still listed but with the score reset would
    // fail.
    EXPECT_NE(
        std::find(ranking.begin(), ranking.end(), std::make_pair(player->getNameIndex(), 321)),
        ranking.end());
}

TEST_F(SpriteManagerTest, AKilledRivalComesBackHalfASecondLaterWithoutPausingAnyone) {
    startMatch();
    ArcherSprite* rival = archer(4);
    rival->death();  // hands it to removeArcherSprite

    for (const auto& a : registry().getArchers()) {
        // The dead rival is left out because only the others are promised to keep moving.
        if (a.get() != rival) {
            EXPECT_TRUE(a->getIsCanMove()) << a->getArcherId();
        }
    }
    EXPECT_FALSE(rival->getIsAlive());
    // At 60 frames a second, 29 frames are 29 / 60 = 0.483 s, one frame short of the revival at 30
    // / 60 = 0.5 s.
    stepFrames(29);  // 0.48 s
    EXPECT_FALSE(rival->getIsAlive());
    stepFrames(1);  // 0.5 s
    EXPECT_TRUE(rival->getIsAlive());
    // A revived rival restarts at 50, below the 100 to 499 a newly added one draws.
    EXPECT_EQ(rival->getScore(), 50);
    EXPECT_EQ(rival->getArcherId(), 4);
    // The same object returns in the same slot with the same id, so the list neither grows nor
    // shifts.
    EXPECT_EQ(archer(4), rival);
    EXPECT_EQ(registry().getArchers().size(), 10u);
    EXPECT_TRUE(isFree(rival->getPosition()));
}

}  // namespace
}  // namespace vantorel
