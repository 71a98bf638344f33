/*
 * Calls the registry's collision queries directly and checks both their answers and what they
 * change. Steps are judged per axis against the field's edges and outlines grown by 25 points;
 * sight lines and arrows are judged against the true outlines. An arrow test is more than a
 * question: a hit on an archer also takes hearts, ends the arrow and may credit the player, so
 * case tables put the shared archers back in a known state and make a new arrow for each row.
 * Frames run only in the respawn test, which depends on a timed action.
 */
#include <gtest/gtest.h>

#include "tests/game/battle/BattleTestSupport.h"

namespace vantorel {
namespace {

// The first value of each pair is what blocks x, the second what blocks y; here neither is
// blocked.
constexpr StepCollision kFree{};
constexpr StepCollision kEdgeX{Blocker::Edge, Blocker::None};
constexpr StepCollision kEdgeY{Blocker::None, Blocker::Edge};
constexpr StepCollision kObstacleX{Blocker::Obstacle, Blocker::None};
constexpr StepCollision kObstacleY{Blocker::None, Blocker::Obstacle};

constexpr int kBoxArrow = 0;     // flies, box shape
constexpr int kCircleArrow = 1;  // flies, circle of 20

class CollisionTest : public test::BattleTest {
  protected:
    void SetUp() override {
        // The base class opens the match first; only then is there a world to clear, in which the
        // tests place their own obstacles and archers.
        BattleTest::SetUp();
        clearWorld();
    }

    // An arrow not on the map, so only the test steps it.
    eng::RefPtr<BulletSprite> makeArrow(int type, int shooterId, float direction = 0.0f) {
        // No parent holds this arrow, so the caller has to keep the returned pointer for as long
        // as it uses it.
        return BulletSprite::createBulletSprite(direction, type, shooterId);
    }

    // Puts the arrow's head at `point`: the middle of its front edge for a box, the centre for
    // a circle. Whatever size the arrow's picture has, its tested part is then where we say.
    static void placeHead(BulletSprite* arrow, eng::Vec2 point) {
        // Corners 3 and 4 are the two ends of the front edge, so half their sum is its middle.
        OBBRect shape = arrow->getOBBRect();
        eng::Vec2 head =
            shape.isCircle() ? shape.getCentre() : (shape.getCorner(3) + shape.getCorner(4)) * 0.5f;
        // Moves by the remaining difference, so the distance between the arrow's position and its
        // head need not be known. The direction must already be set, since turning the arrow later
        // would move the head again.
        arrow->setPosition(arrow->getPosition() + (point - head));
    }

    int mapArrowCount() const {
        int n = 0;
        // Adds 1 for each direct child of the map that is an arrow and 0 for the others.
        for (const auto& child : map->getChildren())
            n += dynamic_cast<BulletSprite*>(child.get()) != nullptr;
        return n;
    }
};

// --- Blocking of steps --------------------------------------------------------------------

struct StepCase {
    const char* name;
    eng::Vec2 from;
    eng::Vec2 step;
    // Given to the archer through setIsCQ before the step is tested; it lifts obstacles but not
    // the field's edges.
    bool walksThrough;
    StepCollision expected;
};

TEST_F(CollisionTest, StepsAreBlockedPerAxisByEdgesAndGrownObstacles) {
    // True outline x and y 500..600; archers are kept out of 475..625.
    addObstacle(500, 500, 100, 100);
    // Landing exactly on a limit counts as blocked: 100 - 70 = 30 is stopped while 30.5 is free,
    // and 470 + 5 = 475 is stopped while 474 is free. In the corner case, x alone leads to (475,
    // 470) and y alone to (470, 475), both outside the grown outline, though the full step lands
    // on its corner.
    const StepCase cases[] = {
        {"onto x = 30", {100, 1000}, {-70, 0}, false, kEdgeX},
        {"just short of x = 30", {100, 1000}, {-69.5f, 0}, false, kFree},
        {"onto x = 2778", {2700, 1000}, {78, 0}, false, kEdgeX},
        {"onto y = 30", {1000, 100}, {0, -70}, false, kEdgeY},
        {"onto y = 2778", {1000, 2700}, {0, 78}, false, kEdgeY},
        {"into the corner of the field",
         {100, 100},
         {-70, -70},
         false,
         {Blocker::Edge, Blocker::Edge}},
        {"onto the grown edge", {470, 550}, {5, 0}, false, kObstacleX},
        {"short of the grown edge", {470, 550}, {4, 0}, false, kFree},
        {"onto the grown edge from above", {550, 630}, {0, -5}, false, kObstacleY},
        // Diagonally into the wall's side: x is blocked, y slides on.
        {"diagonal into the side", {470, 550}, {5, 5}, false, kObstacleX},
        // Each axis alone misses the corner, so the diagonal step cuts it.
        {"diagonal across the corner", {470, 470}, {5, 5}, false, kFree},
        {"walk-through ignores obstacles", {470, 550}, {5, 0}, true, kFree},
        {"walk-through still stops at x = 30", {100, 1000}, {-70, 0}, true, kEdgeX},
        {"walk-through still stops at y = 2778", {1000, 2700}, {0, 78}, true, kEdgeY},
    };
    ArcherSprite* mover = archer(1);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One archer serves all rows, so both its place and its walk-through flag are set anew
        // each time.
        mover->setPosition(c.from);
        mover->setIsCQ(c.walksThrough);
        EXPECT_EQ(registry->checkCollisionZhangai(mover, c.step, 30.0f), c.expected);
        EXPECT_EQ(mover->getPosition(), c.from) << "a test never moves the archer";
    }
}

TEST_F(CollisionTest, TwoObstaclesCanBlockOneAxisEach) {
    addObstacle(600, 400, 100, 100);  // grown x 575..725, y 375..525
    addObstacle(540, 600, 100, 100);  // grown x 515..665, y 575..725
    ArcherSprite* mover = archer(1);
    // The x step leads to (580, 520), inside the first grown outline only; the y step leads to
    // (560, 580), inside the second only. Blocks found at different obstacles must add up, so the
    // search cannot end at the first obstacle or let the second overwrite its result.
    mover->setPosition({560, 520});
    EXPECT_EQ(registry->checkCollisionZhangai(mover, {20, 0}, 30), kObstacleX);
    EXPECT_EQ(registry->checkCollisionZhangai(mover, {0, 60}, 30), kObstacleY);
    EXPECT_EQ(registry->checkCollisionZhangai(mover, {20, 60}, 30),
              (StepCollision{Blocker::Obstacle, Blocker::Obstacle}));
}

TEST_F(CollisionTest, AComputerArcherSlidesAlongAWallAndTurnsAway) {
    // The registry's answer drives the archer's own step: x held, y taken, a new heading.
    addObstacle(500, 500, 100, 100);
    ArcherSprite* mover = archer(1);
    // Two points short of the grown side at 475. At 45 degrees x and y change equally, so the y
    // gain of more than 2 checked below shows that the x part really would have met the wall.
    mover->setPosition({473, 550});
    const float heading = 0.7853982f;  // 45 degrees, into the wall's left side
    mover->move(heading);
    // x stays where it was; the archer is not pushed up against the wall to use the remaining two
    // points.
    EXPECT_FLOAT_EQ(mover->getPosition().x, 473.0f);
    EXPECT_GT(mover->getPosition().y, 552.0f);
    // Turned round, plus up to a quarter turn.
    EXPECT_GE(mover->getTargetDirection(), heading + 3.14f);
    // Half a turn is 3.1416 and three quarters are 4.7124; both bounds are rounded outward to
    // leave room for float error.
    EXPECT_LE(mover->getTargetDirection(), heading + 4.72f);
}

// --- Sight lines ----------------------------------------------------------------------------

struct SightCase {
    const char* name;
    eng::Rect obstacle;
    eng::Vec2 a, b;
    bool blocked;
};

TEST_F(CollisionTest, SightLinesTestTheSpannedBoxAgainstTrueOutlines) {
    // A sight line is tested as the box spanned by its two ends, at least 1 point wide and high,
    // and touching counts. The horizontal line at 300 thus covers 300 to 301 and meets an obstacle
    // at 300.5. In the last row the grown outline would start at 105 and be reached by a box
    // ending at 110, while the true one starts at 130.
    const SightCase cases[] = {
        // Same x: the box is 1 point wide (100..101), not empty.
        {"vertical line, obstacle half a point to the side",
         {100.5f, 200, 50, 50},
         {100, 0},
         {100, 500},
         true},
        {"vertical line, obstacle touching the 1-point box",
         {101, 200, 50, 50},
         {100, 0},
         {100, 500},
         true},
        {"vertical line, obstacle beyond the 1-point box",
         {101.5f, 200, 50, 50},
         {100, 0},
         {100, 500},
         false},
        {"horizontal line, obstacle just above", {200, 300.5f, 10, 10}, {0, 300}, {500, 300}, true},
        {"same point", {100.5f, 100.5f, 10, 10}, {100, 100}, {100, 100}, true},
        // Coarse: the line passes beside the obstacle, but it lies in the box.
        {"diagonal passing beside", {80, 0, 10, 10}, {0, 0}, {100, 100}, true},
        {"beyond the box", {120, 0, 10, 10}, {0, 0}, {100, 100}, false},
        // Arrows and sight see the true outline, not the grown one archers avoid.
        {"only the grown outline reached", {130, 0, 10, 10}, {0, 0}, {110, 100}, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole list, so each row sees its own obstacle and none from the row before.
        SpriteManagerTestAccess::setObstacles(
            *registry, {ZhangaiRect::createZhangaiRect(c.obstacle.origin, c.obstacle.size)});
        EXPECT_EQ(registry->checkCollisionTwoPoint(c.a, c.b), c.blocked);
        EXPECT_EQ(registry->checkCollisionTwoPoint(c.b, c.a), c.blocked) << "order matters not";
    }
    SpriteManagerTestAccess::setObstacles(*registry, {});
    // With no obstacles even the field's full diagonal is clear: the edges that stop archers do
    // not stop sight.
    EXPECT_FALSE(registry->checkCollisionTwoPoint({0, 0}, {2808, 2808}));
}

// --- Arrows ---------------------------------------------------------------------------------

TEST_F(CollisionTest, CreateBulletPutsTheArrowOnTheMapBelowTheArchers) {
    // Counted first, so the check is on the one arrow added and not on an empty map.
    const int before = mapArrowCount();
    registry->createBullet({700, 800}, 1.25f, kCircleArrow, 3);
    ASSERT_EQ(mapArrowCount(), before + 1);
    BulletSprite* arrow = nullptr;
    // Walks all children and keeps the last arrow found, which is the one the checks below look
    // at.
    for (const auto& child : map->getChildren())
        if (auto* b = dynamic_cast<BulletSprite*>(child.get()))
            arrow = b;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), eng::Vec2(700, 800));
    EXPECT_FLOAT_EQ(arrow->getDirection(), 1.25f);
    EXPECT_EQ(arrow->getBulletType(), kCircleArrow);
    EXPECT_EQ(arrow->getArcherId(), 3);
    EXPECT_EQ(arrow->getLocalZOrder(), battle::kZArrow);
}

TEST_F(CollisionTest, ArrowsHitTrueOutlinesOfObstacles) {
    addObstacle(500, 500, 100, 100);
    // The grown band on the left runs from 475 to 500 and does not stop arrows, so a head at 490
    // passes. A circle of 20 at 480 just reaches the edge at 500; at 479.5 it ends at 499.5 and
    // misses.
    struct Case {
        const char* name;
        int type;
        eng::Vec2 head;
        bool hits;
    } cases[] = {
        {"box head inside", kBoxArrow, {550, 550}, true},
        {"box head on the edge", kBoxArrow, {500, 550}, true},
        {"box head in the grown band only", kBoxArrow, {490, 550}, false},
        {"circle touching the edge", kCircleArrow, {480, 550}, true},
        {"circle short of the edge", kCircleArrow, {479.5f, 550}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<BulletSprite> arrow = makeArrow(c.type, 1);
        placeHead(arrow.get(), c.head);
        EXPECT_EQ(registry->checkBulletCollision(arrow.get()), c.hits);
    }
}

TEST_F(CollisionTest, AnObstacleInFrontOfAnArcherStopsTheArrowUnlessThePlayerHasThePassProp) {
    ArcherSprite* victim = archer(2);
    victim->setPosition({1000, 1000});
    // Covers 980 to 1020, inside the victim's box of 965 to 1035, so one head point touches both
    // and only the order of the tests decides which is struck.
    addObstacle(980, 980, 40, 40);
    const float hearts = victim->getHp();

    for (int shooter : {0, 1}) {
        SCOPED_TRACE(shooter);
        eng::RefPtr<BulletSprite> arrow = makeArrow(kBoxArrow, shooter);
        placeHead(arrow.get(), {1000, 1000});
        // The answer is true for an obstacle and for an archer alike, so the victim's hearts are
        // needed to tell which one stopped the arrow.
        EXPECT_TRUE(registry->checkBulletCollision(arrow.get()));
        EXPECT_FLOAT_EQ(victim->getHp(), hearts) << "stopped at the obstacle";
    }

    // A computer archer's own flag does nothing: only the player's counts.
    archer(1)->setIsBulletCQ(true);
    eng::RefPtr<BulletSprite> blocked = makeArrow(kBoxArrow, 1);
    placeHead(blocked.get(), {1000, 1000});
    EXPECT_TRUE(registry->checkBulletCollision(blocked.get()));
    EXPECT_FLOAT_EQ(victim->getHp(), hearts);

    // The player's flag lets every arrow through, the rivals' too.
    player()->setIsBulletCQ(true);
    for (int shooter : {0, 1}) {
        SCOPED_TRACE(shooter);
        // Read again for each shooter, because the victim keeps the damage of the arrow before.
        const float before = victim->getHp();
        eng::RefPtr<BulletSprite> arrow = makeArrow(kBoxArrow, shooter);
        placeHead(arrow.get(), {1000, 1000});
        EXPECT_TRUE(registry->checkBulletCollision(arrow.get()));
        EXPECT_FLOAT_EQ(victim->getHp(), before - arrow->getAttNum());
        EXPECT_TRUE(arrow->getIsDead());
    }
}

TEST_F(CollisionTest, AMissChangesNothing) {
    ArcherSprite* victim = archer(2);
    victim->setPosition({1000, 1000});
    const float hearts = victim->getHp();
    // Heading along +x, the front edge is upright: only its x decides.
    for (eng::Vec2 head : {eng::Vec2{1036, 1000}, eng::Vec2{963.5f, 1000}}) {
        // The victim's box spans 965 to 1035, so these heads are 1 point past its right side and
        // 1.5 short of its left. Only the front edge is tested, not the body behind it.
        eng::RefPtr<BulletSprite> box = makeArrow(kBoxArrow, 0);
        placeHead(box.get(), head);
        EXPECT_FALSE(registry->checkBulletCollision(box.get()));
        EXPECT_FALSE(box->getIsDead());
    }
    eng::RefPtr<BulletSprite> circle = makeArrow(kCircleArrow, 0);
    placeHead(circle.get(), {1055.5f, 1000});  // 20.5 from the 70 x 70 square
    EXPECT_FALSE(registry->checkBulletCollision(circle.get()));
    EXPECT_FLOAT_EQ(victim->getHp(), hearts);
}

struct HitOrderCase {
    const char* name;
    std::vector<int> together;  // archers standing on the arrow's head
    int shooter;
    // The id of the one archer who loses hearts, or -1 when the arrow should find nobody.
    int expectedVictim;
    bool firstIsDead;
};

// The registry's list order decides, not the order of ids in a row: with 5 and 0 on the same spot,
// 0 is hit. The search also ends at the first hit, so the second archer keeps all hearts.
TEST_F(CollisionTest, OnlyTheFirstArcherInTheListIsHitAndNeverTheShooter) {
    const HitOrderCase cases[] = {
        {"two computer archers", {3, 5}, 1, 3, false},
        {"the player comes first", {5, 0}, 1, 0, false},
        {"the shooter is passed over", {3, 5}, 3, 5, false},
        {"the shooter alone", {4}, 4, -1, false},
        {"a dead archer still takes the arrow", {3, 5}, 1, 3, true},
    };
    for (const HitOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearWorld();
        for (int id : c.together) {
            archer(id)->setPosition({1400, 1400});
            // Earlier rows have taken hearts from some of these archers.
            archer(id)->fullHeart();
        }
        if (c.firstIsDead) {
            // One heart and one point of damage bring the archer to exactly zero, which counts as
            // dead.
            setHearts(archer(c.together.front()), 1.0f);
            archer(c.together.front())->getDamage(1.0f);
            ASSERT_FALSE(archer(c.together.front())->getIsAlive());
        }
        // Recorded after the prepared death, so the dead archer's starting value is already its
        // lowered one.
        std::vector<float> hearts;
        for (int id = 0; id < 10; ++id)
            hearts.push_back(archer(id)->getHp());

        eng::RefPtr<BulletSprite> arrow = makeArrow(kCircleArrow, c.shooter);
        placeHead(arrow.get(), {1400, 1400});
        EXPECT_EQ(registry->checkBulletCollision(arrow.get()), c.expectedVictim >= 0);
        for (int id = 0; id < 10; ++id) {
            // Hearts are not held at zero: the dead archer goes from 0 to minus the arrow's
            // damage. All ten archers are compared, so a second victim would show.
            const float expected =
                id == c.expectedVictim ? hearts[id] - arrow->getAttNum() : hearts[id];
            EXPECT_FLOAT_EQ(archer(id)->getHp(), expected) << "archer " << id;
        }
    }
}

struct CreditCase {
    const char* name;
    int type;
    int shooter;
    bool kills;
    bool expectCredit;
    bool boxScore;  // credit is the victim's score rather than a flat 10
};

// A kill by the player's circle arrow gives a flat 10 points, one by the box arrow gives the
// victim's own score. Both give one kill and 10 experience; wounds and computer archers' kills
// give nothing.
TEST_F(CollisionTest, OnlyThePlayersKillsAreCredited) {
    const CreditCase cases[] = {
        {"player's circle kills", kCircleArrow, 0, true, true, false},
        {"player's box kills", kBoxArrow, 0, true, true, true},
        {"player's circle wounds", kCircleArrow, 0, false, false, false},
        {"player's box wounds", kBoxArrow, 0, false, false, false},
        {"computer's circle kills", kCircleArrow, 2, true, false, false},
        {"computer's box kills", kBoxArrow, 2, true, false, false},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearWorld();
        ArcherSprite* victim = archer(5);
        victim->resurrection();  // alive and at full hearts for every case
        victim->setPosition({1400, 1400});
        // Far from the flat 10, so the two kinds of credit cannot be mistaken for each other.
        victim->setScore(237);
        eng::RefPtr<BulletSprite> arrow = makeArrow(c.type, c.shooter);
        const float damage = arrow->getAttNum();
        // Hearts equal to the damage end at exactly 0 and kill; one more leaves the victim alive
        // with 1.
        setHearts(victim, c.kills ? damage : damage + 1.0f);
        // Whether the row is a kill or a wound hangs on this exact value, so the row stops if it
        // was not taken as given.
        ASSERT_FLOAT_EQ(victim->getHp(), c.kills ? damage : damage + 1.0f);

        ArcherSprite* shooter = archer(c.shooter);
        // Totals carry over from row to row, so the checks below compare against these and not
        // against zero.
        const int playerScore = player()->getScore();
        const int playerExp = player()->getArcherExp();
        const int playerKills = player()->getKillNum();
        const int shooterScore = shooter->getScore();
        const int shooterKills = shooter->getKillNum();

        placeHead(arrow.get(), {1400, 1400});
        EXPECT_TRUE(registry->checkBulletCollision(arrow.get()));
        EXPECT_TRUE(arrow->getIsDead()) << "the first hit is the arrow's last";
        EXPECT_EQ(victim->getIsAlive(), !c.kills);

        const int credit = !c.expectCredit ? 0 : c.boxScore ? 237 : 10;
        EXPECT_EQ(player()->getScore(), playerScore + credit);
        EXPECT_EQ(player()->getKillNum(), playerKills + (c.expectCredit ? 1 : 0));
        EXPECT_EQ(player()->getArcherExp(), playerExp + (c.expectCredit ? 10 : 0));
        // When the player shoots, this is the same archer as above and its totals may rise. A
        // computer shooter must gain nothing for itself either.
        if (c.shooter != 0) {
            EXPECT_EQ(shooter->getScore(), shooterScore);
            EXPECT_EQ(shooter->getKillNum(), shooterKills);
        }
    }
}

TEST_F(CollisionTest, AKilledComputerArcherRespawnsAfterHalfASecond) {
    ArcherSprite* victim = archer(4);
    victim->setPosition({1400, 1400});
    // Serves twice: the box arrow's kill credits these 300 points to the player, and the later 50
    // shows that the respawn replaced them.
    victim->setScore(300);
    registry->pauseAllArcher(true);  // only the respawn should act while frames run
    eng::RefPtr<BulletSprite> arrow = makeArrow(kBoxArrow, 0);
    setHearts(victim, arrow->getAttNum());
    placeHead(arrow.get(), {1400, 1400});
    ASSERT_TRUE(registry->checkBulletCollision(arrow.get()));
    EXPECT_EQ(player()->getScore(), 300);
    ASSERT_FALSE(victim->getIsAlive());

    // Half a second is 30 frames: still dead after 29, back by 31, which allows one frame of
    // rounding.
    stepFrames(29);
    EXPECT_FALSE(victim->getIsAlive());
    stepFrames(2);
    EXPECT_TRUE(victim->getIsAlive());
    EXPECT_EQ(victim->getScore(), 50);
    EXPECT_FLOAT_EQ(victim->getHp(), static_cast<float>(victim->getMaxHp()));
    EXPECT_EQ(registry->getArchers().size(), 10u) << "it keeps its place in the list";
    // The same object returns in the same place, so pointers held across a death remain usable.
    EXPECT_EQ(archer(4), victim);
}

}  // namespace
}  // namespace vantorel
