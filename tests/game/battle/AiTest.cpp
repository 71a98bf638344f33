/*
 * Runs the archers' decisions one call at a time through registry->doAi() and checks eating, the
 * search for a target and steering. The set-up clears the field and pauses the archers, and each
 * test then places what it needs by hand. An archer's search delay, target, heading and random
 * count carry over from call to call, so a test sets those it depends on. A delay above zero keeps
 * the search out of the way, which leaves the edges and the wandering to be tested alone. Archer 0
 * is the player, who eats like the others but is not steered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "tests/game/battle/BattleTestSupport.h"

namespace vantorel {
namespace {

// Headings are radians, turning from right through up, and run from 0 up to a full circle, so down
// is three quarters of a circle and not a negative angle.
constexpr float kRight = 0.0f;
constexpr float kUp = 1.5707964f;
constexpr float kLeft = 3.1415927f;
constexpr float kDown = 4.712389f;

class AiTest : public test::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        clearWorld();
        // Frames only run where a test says so, with every archer standing still.
        registry->pauseAllArcher(true);
    }

    // Looks only in the cell that the pellet itself names, and compares by identity, so a
    // replacement of the same kind does not count. The pellet is read here and has to be alive
    // still.
    bool isFiled(FoodSprite* pellet) const {
        const eng::Vec2 cell = pellet->getMapId();
        for (const auto& p :
             registry->getFoodList(static_cast<int>(cell.x), static_cast<int>(cell.y)))
            if (p.get() == pellet)
                return true;
        return false;
    }

    // An archer in the middle of the field that will not search this frame.
    ArcherSprite* idleArcher(int index, eng::Vec2 at) {
        ArcherSprite* a = archer(index);
        a->setPosition(at);
        a->setTargetChooseDelay(0.5f);
        return a;
    }
};

// --- Eating ---------------------------------------------------------------------------------

TEST_F(AiTest, PelletsStrictlyWithinFiftyPointsAreEaten) {
    // The limit is 50 in a straight line, not on each axis: (-35, 35) is about 49.5 away and is
    // eaten, (36, 36) is about 50.9 away and is not, though both its sides are below 50. Exactly
    // 50 is out.
    struct Case {
        eng::Vec2 offset;
        bool eaten;
    } cases[] = {
        {{50, 0}, false},    {{49.9f, 0}, true}, {{0, -50}, false},
        {{0, -49.9f}, true}, {{-35, 35}, true},  {{36, 36}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
        // Each case needs an empty field, because an eaten pellet comes back somewhere else and
        // would be counted in the next one.
        clearWorld();
        ArcherSprite* eater = idleArcher(1, {1000, 1000});
        FoodSprite* pellet = placeFood(battle::kExpFood, eng::Vec2{1000, 1000} + c.offset);
        // Read before the call so that only the gain is checked, whatever the archer already had.
        const int exp = eater->getArcherExp();
        registry->doAi(eater);
        EXPECT_EQ(isFiled(pellet), !c.eaten);
        EXPECT_EQ(eater->getArcherExp(), exp + (c.eaten ? 10 : 0));
        EXPECT_EQ(registry->getFoodCount(), 1u) << "eaten or not, one pellet stays filed";
    }
}

// The positions fit a field of 2808 points cut into 39 cells of 72: 10 falls in cell 0 and 2800 in
// cell 38. A search of the neighbouring cells from there would reach for cells -1 and 39, which do
// not exist.
TEST_F(AiTest, CornerCellsSearchOnlyCellsThatExist) {
    struct Case {
        eng::Vec2 archerAt;
        eng::Vec2 pelletAt;
    } cases[] = {
        {{10, 10}, {40, 20}},          // cell (0, 0)
        {{2800, 2800}, {2770, 2790}},  // cell (38, 38)
        {{10, 2800}, {55, 2780}},      // cell (0, 38), pellet in (0, 38)
        {{2800, 10}, {2790, 55}},      // cell (38, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.archerAt.x << ", " << c.archerAt.y);
        clearWorld();
        ArcherSprite* eater = idleArcher(1, c.archerAt);
        FoodSprite* pellet = placeFood(battle::kExpFood, c.pelletAt);
        registry->doAi(eater);
        EXPECT_FALSE(isFiled(pellet));
        EXPECT_EQ(registry->getFoodCount(), 1u);
    }
}

TEST_F(AiTest, TwoPelletsOfOneCellAreBothEatenAndEachReplacedOnce) {
    // All three in cell (13, 13), filed in this order; the last one is out of reach. Two
    // neighbours in the list catch a walk that steps past the pellet after the one it removed.
    ArcherSprite* eater = idleArcher(1, {940, 940});
    // One heart to start with, so the heart pellet has a visible effect: 1 + 1 = 2.
    setHearts(eater, 1.0f);
    // Cell 13 runs from 936 to just below 1008, so all three fall in it. The first two are about
    // 11 and 21 points from the eater, the third about 92, beyond the reach of 50.
    FoodSprite* exp = placeFood(battle::kExpFood, {950, 945});
    FoodSprite* heart = placeFood(battle::kHeartFood, {945, 960});
    FoodSprite* far = placeFood(battle::kExpFood, {1005, 1005});
    // The eaten pellets leave the map further down. These references keep them alive so that their
    // parent and position can still be read.
    eng::RefPtr<FoodSprite> keepExp(exp), keepHeart(heart);

    registry->doAi(eater);

    EXPECT_EQ(eater->getArcherExp(), 10);
    EXPECT_FLOAT_EQ(eater->getHp(), 2.0f);
    // The cell keeps the far pellet alone. The two experience pellets counted below are that one
    // and the replacement.
    ASSERT_EQ(registry->getFoodList(13, 13).size(), 1u);
    EXPECT_EQ(registry->getFoodList(13, 13).front().get(), far);
    // One replacement each, of the same kind and somewhere else.
    EXPECT_EQ(filedFood(battle::kExpFood), 2);
    EXPECT_EQ(filedFood(battle::kHeartFood), 1);

    // The eaten pellets slide to the eater and leave the map.
    stepFrames(12);
    for (FoodSprite* eaten : {exp, heart}) {
        EXPECT_EQ(eaten->getParent(), nullptr);
        EXPECT_EQ(eaten->getPosition(), eng::Vec2(940, 940));
    }
    EXPECT_NE(far->getParent(), nullptr);
}

TEST_F(AiTest, ThePlayerEatsButNeverSteers) {
    // Everything that would steer a computer archer is set up at once: the top edge 108 points
    // away, a delay that allows a search, a rival 100 points away and a count one short of a new
    // heading. Each value found unchanged below stands for one of these that was skipped.
    ArcherSprite* me = player();
    me->setPosition({1400, 2700});  // near the top edge, which would turn a computer archer
    me->setTargetChooseDelay(-1.0f);
    me->setTargetDirection(1.0f);
    me->setRandomCount(149);
    archer(3)->setPosition({1500, 2700});  // a rival in reach
    FoodSprite* pellet = placeFood(battle::kExpFood, {1420, 2700});

    registry->doAi(me);

    EXPECT_FALSE(isFiled(pellet));
    EXPECT_EQ(me->getArcherExp(), 10);
    EXPECT_EQ(me->getTargetArcher(), nullptr);
    EXPECT_FLOAT_EQ(me->getTargetChooseDelay(), -1.0f);
    EXPECT_FLOAT_EQ(me->getTargetDirection(), 1.0f);
    EXPECT_EQ(me->getRandomCount(), 149);
}

// --- Choosing a target ----------------------------------------------------------------------

struct SearchCase {
    const char* name;
    std::function<void(AiTest*)> arrange;
    int expectedTarget;  // -1 for none
    bool searches;       // the delay is set to 1.0 only when something was found
};

TEST_F(AiTest, TheSearchPicksTheNearestLiveRivalInSight) {
    // The searcher is archer 1 at (1000, 1000), ready to search.
    const SearchCase cases[] = {
        {"nearest wins",
         [](AiTest* t) {
             t->archer(2)->setPosition({1000, 1300});
             t->archer(3)->setPosition({1200, 1000});
         },
         3, true},
        {"nearest is behind an obstacle",
         [](AiTest* t) {
             t->archer(2)->setPosition({1000, 1300});
             // The line to this rival spans the box from (1000, 1000) to (1100, 1060), and the
             // obstacle lies inside it. The box to archer 2 has no width and stays clear, so the
             // farther rival is chosen.
             t->archer(3)->setPosition({1100, 1060});
             t->addObstacle(1040, 1030, 20, 20);  // inside the box the two positions span
         },
         2, true},
        {"nearest is dead",
         [](AiTest* t) {
             t->archer(2)->setPosition({1000, 1300});
             ArcherSprite* dead = t->archer(3);
             dead->setPosition({1100, 1000});
             // One heart and one point of damage make it dead. It is at 100 points and still loses
             // to the live rival at 300.
             setHearts(dead, 1.0f);
             dead->getDamage(1.0f);
         },
         2, true},
        {"just inside the sight range",
         [](AiTest* t) {
             // The sight range is 500 and the limit itself is out: 499 is found here, 500 in the
             // next case is not.
             t->archer(2)->setPosition({1499, 1000});
         },
         2, true},
        {"exactly at the sight range",
         [](AiTest* t) {
             t->archer(2)->setPosition({1500, 1000});
         },
         -1, false},
        {"the player is a rival too",
         [](AiTest* t) {
             t->player()->setPosition({1000, 800});
         },
         0, true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearWorld();
        ArcherSprite* searcher = archer(1);
        searcher->setPosition({1000, 1000});
        // Zero is enough to allow a search; the delay does not have to be negative.
        searcher->setTargetChooseDelay(0.0f);
        c.arrange(this);

        registry->doAi(searcher);

        EXPECT_EQ(searcher->getTargetArcher(),
                  c.expectedTarget < 0 ? nullptr : archer(c.expectedTarget));
        // A search that finds nobody leaves the delay at 0, so the archer may look again on its
        // next call. A find sets it to 1.0.
        EXPECT_FLOAT_EQ(searcher->getTargetChooseDelay(), c.searches ? 1.0f : 0.0f);
    }
}

TEST_F(AiTest, NoSearchWhileWaitingOrHoldingATarget) {
    ArcherSprite* searcher = archer(1);
    searcher->setPosition({1000, 1000});
    archer(2)->setPosition({1000, 1100});

    // Even a very short wait holds the search back, with a rival only 100 points away.
    searcher->setTargetChooseDelay(0.01f);
    registry->doAi(searcher);
    EXPECT_EQ(searcher->getTargetArcher(), nullptr);

    searcher->setTargetChooseDelay(-0.5f);
    // The delay would allow a search here, so it is the target already held that prevents it.
    // Archer 2 close by does not replace it, and the unchanged delay shows that no search was
    // made.
    searcher->setTargetArcher(archer(5));
    registry->doAi(searcher);
    EXPECT_EQ(searcher->getTargetArcher(), archer(5));
    EXPECT_FLOAT_EQ(searcher->getTargetChooseDelay(), -0.5f);
}

// --- Steering -------------------------------------------------------------------------------

struct ThreatCase {
    const char* name;
    eng::Vec2 searcherAt;
    float searcherHearts;
    float rivalHearts;  // 0: left at full hearts
    eng::Vec2 rivalOffset;
    float expectedDirection;
};

TEST_F(AiTest, AWeakArcherFleesAStrongerRivalCloseByElseChasesIt) {
    // Read in pairs, the cases fix the limits. With 2 hearts the archer flees and with 3 it
    // chases; at 60 points it flees and at 61 it chases; a rival with equal hearts is chased. In
    // the last case the bottom edge is 50 away and the rival 55, so the archer turns up from the
    // edge and not left from the rival.
    const ThreatCase cases[] = {
        {"weak, stronger rival 50 away", {1400, 1400}, 2, 0, {50, 0}, kLeft},
        {"weak, stronger rival at 60", {1400, 1400}, 1, 0, {0, 60}, kDown},
        {"weak, stronger rival at 61: chase", {1400, 1400}, 2, 0, {0, 61}, kUp},
        {"strong archer chases", {1400, 1400}, 3, 0, {50, 0}, kRight},
        {"weak, rival as weak: chase", {1400, 1400}, 2, 2, {50, 0}, kRight},
        // 300 from every edge the threat wins; with an edge nearer than the threat, the edge.
        {"weak, 300 from the edges", {300, 300}, 2, 0, {0, -50}, kUp},
        {"weak, edge nearer than the threat", {1400, 50}, 2, 0, {55, 0}, kUp},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearWorld();
        ArcherSprite* searcher = archer(1);
        ArcherSprite* rival = archer(2);
        // Brings both back to full hearts, since the case before left them with fewer.
        searcher->resurrection();
        rival->resurrection();
        // The cases need a full rival to have more than 2 hearts, and the strong archer to be able
        // to have 3.
        ASSERT_GE(searcher->getMaxHp(), 3);
        setHearts(searcher, c.searcherHearts);
        if (c.rivalHearts > 0)
            setHearts(rival, c.rivalHearts);
        searcher->setPosition(c.searcherAt);
        rival->setPosition(c.searcherAt + c.rivalOffset);
        searcher->setTargetChooseDelay(0.0f);
        // Matches none of the expected headings, so an archer that was not turned at all fails
        // too.
        searcher->setTargetDirection(0.25f);

        registry->doAi(searcher);

        EXPECT_EQ(searcher->getTargetArcher(), rival);
        EXPECT_NEAR(searcher->getTargetDirection(), c.expectedDirection, 1e-6f);
    }
}

TEST_F(AiTest, EdgesTurnTheArcherAwayTopFirstThenRightThenBottom) {
    // An edge turns the archer when it is at most 120 points away. The field ends at 2808, so 2688
    // is exactly 120 from the top and turns, while 2687 is 121 and does not.
    struct Case {
        eng::Vec2 at;
        float expected;  // NAN: no turn
    } cases[] = {
        {{2708, 2708}, kDown},  // 100 from top and right: top wins
        {{2708, 1400}, kLeft}, {{1400, 100}, kUp},
        {{100, 1400}, kRight}, {{100, 100}, kUp},  // bottom wins over left
        {{2708, 100}, kLeft},                      // right wins over bottom
        {{100, 2708}, kDown},                      // top wins over left
        {{1400, 2688}, kDown},                     // exactly 120 from the top
        {{1400, 2687}, NAN},                       // 121
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        ArcherSprite* a = idleArcher(1, c.at);
        a->setTargetDirection(0.25f);
        // Tells the two outcomes apart: wandering raises the count to 11, a turn at an edge leaves
        // it at 10.
        a->setRandomCount(10);
        registry->doAi(a);
        // NAN is not equal even to itself, so it has to be asked for with isnan().
        if (std::isnan(c.expected)) {
            EXPECT_FLOAT_EQ(a->getTargetDirection(), 0.25f);
            EXPECT_EQ(a->getRandomCount(), 11) << "wandering instead";
        } else {
            EXPECT_FLOAT_EQ(a->getTargetDirection(), c.expected);
            EXPECT_EQ(a->getRandomCount(), 10);
        }
    }
}

TEST_F(AiTest, AWanderingArcherTakesANewRandomHeadingEvery150thFrame) {
    constexpr long kWanderSeed = 77;
    // Draws the two numbers in advance. The same seed is set again below, so the archer's first
    // two draws have to be r0 and r1.
    eng::seedRandom(kWanderSeed);
    const float r0 = eng::randomFloat();
    const float r1 = eng::randomFloat();

    ArcherSprite* a = idleArcher(1, {1400, 1400});
    a->setTargetChooseDelay(1000.0f);  // never searches
    a->setRandomCount(0);
    a->setTargetDirection(0.25f);
    // Seeded after the archer is set up, so that nothing in the set-up can use up a draw.
    eng::seedRandom(kWanderSeed);
    // 149 calls bring the count from 0 to 149 and leave the heading alone. The 150th turns the
    // archer and sets the count back to 0.
    for (int frame = 1; frame < 150; ++frame)
        registry->doAi(a);
    EXPECT_FLOAT_EQ(a->getTargetDirection(), 0.25f);
    EXPECT_EQ(a->getRandomCount(), 149);

    // One draw per new heading, nothing drawn in between.
    registry->doAi(a);
    EXPECT_FLOAT_EQ(a->getTargetDirection(), static_cast<float>(2.0 * r0 * std::numbers::pi));
    EXPECT_EQ(a->getRandomCount(), 0);
    for (int frame = 1; frame < 150; ++frame)
        registry->doAi(a);
    EXPECT_FLOAT_EQ(a->getTargetDirection(), static_cast<float>(2.0 * r0 * std::numbers::pi));
    registry->doAi(a);
    // This would not be r1 if any of the calls in between had drawn a number.
    EXPECT_FLOAT_EQ(a->getTargetDirection(), static_cast<float>(2.0 * r1 * std::numbers::pi));
}

TEST_F(AiTest, HeadingTowardOrAwayFromAPoint) {
    // A negative angle is brought up by a full circle: (10, -10) is an eighth of a circle below
    // the right, -0.785, and becomes 5.498. Away from the same point is the opposite heading,
    // 2.356.
    struct Case {
        eng::Vec2 offset;
        bool toward;
        float expected;
    } cases[] = {
        {{10, 0}, true, kRight}, {{0, 10}, true, kUp},         {{-10, 0}, true, kLeft},
        {{0, -10}, true, kDown}, {{10, -10}, true, 5.497787f}, {{-3, 4}, true, 2.2142975f},
        {{10, 0}, false, kLeft}, {{0, 10}, false, kDown},      {{10, -10}, false, 2.3561945f},
    };
    ArcherSprite* a = archer(1);
    a->setPosition({1000, 1000});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y << " " << c.toward);
        registry->changeDirectionToPoint(a, eng::Vec2{1000, 1000} + c.offset, c.toward);
        EXPECT_NEAR(a->getTargetDirection(), c.expected, 1e-6f);
        EXPECT_GE(a->getTargetDirection(), 0.0f);
    }

    // The point on the archer itself has no direction: the heading stays.
    for (bool toward : {true, false}) {
        a->setTargetDirection(1.234f);
        registry->changeDirectionToPoint(a, {1000, 1000}, toward);
        EXPECT_FLOAT_EQ(a->getTargetDirection(), 1.234f);
        // Only the heading is this method's business; the archer is not moved.
        EXPECT_EQ(a->getPosition(), eng::Vec2(1000, 1000));
    }
}

TEST_F(AiTest, ADeadArcherIsNotSteered) {
    ArcherSprite* a = archer(1);
    a->setPosition({2708, 2708});
    setHearts(a, 1.0f);
    a->getDamage(1.0f);
    ASSERT_FALSE(a->getIsAlive());
    a->setTargetDirection(0.25f);
    // In the corner, with the count one short of a new heading, a live archer would be turned, so
    // the unchanged values come from its being dead.
    a->setRandomCount(149);
    // Calls the steering step directly and not through doAi(), so the step itself has to turn a
    // dead archer away.
    registry->changeAiDirection(a, {2708, 2700}, {2708, 2700}, 8, 8);
    EXPECT_FLOAT_EQ(a->getTargetDirection(), 0.25f);
    EXPECT_EQ(a->getRandomCount(), 149);
}

}  // namespace
}  // namespace vantorel
