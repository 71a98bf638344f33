#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "screens/GameLayer.h"
#include "tables/PropTable.h"
#include "tests/game/TableRows.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/game/screens/ScreensFixture.h"

namespace vantorel {
namespace {

// What a prop may change on an archer, for before/after comparisons.
struct ArcherState {
    int bulletType, front, back, line, maxHp;
    float hp, scale, expTemp;
    bool walksThrough, arrowsPass;

    static ArcherState of(const ArcherSprite* a) {
        return {a->getBulletType(),    a->getFrontBulletNum(), a->getBackBulletNum(),
                a->getLineBulletNum(), a->getMaxHp(),          a->getHp(),
                a->getScale(),         a->getExpTemp(),        a->getIsCQ(),
                a->getIsBulletCQ()};
    }
    // Returns references into this object, so the result must not outlive it. A field added to the
    // struct must be added here too, or operator== will ignore it.
    auto tie() const {
        return std::tie(bulletType, front, back, line, maxHp, hp, scale, expTemp, walksThrough,
                        arrowsPass);
    }
    // The floats are compared exactly, so expected values must be the very numbers the game
    // produces, not close ones.
    bool operator==(const ArcherState& o) const { return tie() == o.tie(); }
};

void PrintTo(const ArcherState& s, std::ostream* os) {
    *os << "type " << s.bulletType << " front " << s.front << " back " << s.back << " line "
        << s.line << " hearts " << s.hp << "/" << s.maxHp << " scale " << s.scale << " exp x"
        << s.expTemp << " walk-through " << s.walksThrough << " arrows-pass " << s.arrowsPass;
}

class PropTest : public test::BattleTest {};

TEST_F(PropTest, EachPropChangesOnlyItsOwnPartOfThePlayersArcher) {
    const ArcherState start = ArcherState::of(player());
    struct Case {
        int prop;
        ArcherState expected;
    };
    ArcherState type0 = start, type1 = start, type2 = start, type3 = start, type5 = start,
                type6 = start, shrunk = start, ghost = start, pass = start, back = start,
                faster = start, volley = start, hearts = start, front = start;
    type0.bulletType = 0;
    type1.bulletType = 1;
    type2.bulletType = 2;
    type3.bulletType = 3;
    type5.bulletType = 5;  // type 4 is never handed out
    type6.bulletType = 6;
    shrunk.scale = 0.9f;
    ghost.walksThrough = ghost.arrowsPass = true;
    pass.arrowsPass = true;
    back.back = 1;
    faster.expTemp = 1.5f;
    volley.line = 2;
    hearts.maxHp = start.maxHp + 2;
    hearts.hp = static_cast<float>(start.maxHp + 2);
    front.front = 2;
    const Case cases[] = {{0, type0},   {1, type1},   {2, type2},   {3, type3}, {4, type5},
                          {5, type6},   {6, shrunk},  {7, ghost},   {8, pass},  {9, back},
                          {10, faster}, {11, volley}, {12, hearts}, {13, front}};
    ASSERT_LE(start.maxHp, kPropHeartCapacityLimit) << "prop 12 must have room to act";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        // A fresh match for each, so the effects do not add up.
        endMatch();
        restartGame();
        startMatch(kSeed);
        std::vector<ArcherState> rivals;
        for (int i = 1; i < 10; ++i)
            rivals.push_back(ArcherState::of(archer(i)));

        registry->getProp(c.prop);

        EXPECT_EQ(ArcherState::of(player()), c.expected);
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(ArcherState::of(archer(i)), rivals[static_cast<std::size_t>(i - 1)])
                << "computer archer " << i << " never receives props";
    }
}

}  // namespace

// GoogleTest finds PrintTo through the namespace of the argument's type, and that lookup does not
// see into an unnamed namespace nested there. Hence this one stands outside it.
void PrintTo(PropEffect effect, std::ostream* os) {
    *os << "effect " << static_cast<int>(effect);
}

namespace {

// What a pick did, read off the archer alone: the effect and, for a new weapon, its type.
std::pair<PropEffect, int> observedEffect(const ArcherState& before, const ArcherState& after) {
    if (after.bulletType != before.bulletType)
        return {PropEffect::ArrowType, after.bulletType};
    if (after.scale < before.scale)
        return {PropEffect::Shrink, -1};
    if (after.walksThrough && !before.walksThrough)
        return {PropEffect::WalkThrough, -1};
    if (after.arrowsPass && !before.arrowsPass)
        return {PropEffect::ArrowsThrough, -1};
    if (after.back > before.back)
        return {PropEffect::BackArrow, -1};
    if (after.expTemp != before.expTemp)
        return {PropEffect::FasterExp, -1};
    if (after.line > before.line)
        return {PropEffect::MoreVolleys, -1};
    if (after.maxHp > before.maxHp)
        return {PropEffect::MoreHearts, -1};
    if (after.front > before.front)
        return {PropEffect::FrontArrow, -1};
    ADD_FAILURE() << "the pick changed nothing on the player's archer: is the effect applied in "
                     "SpriteManagerProps.cpp, and read back by observedEffect here?";
    return {PropEffect::ArrowType, -2};
}

// The generator draws each icon from its row's effect; here the registry's effect is held to
// the same row, so an icon always shows what its prop does.
TEST_F(PropTest, EveryPropDoesWhatItsRowSays) {
    for (const PropRow& row : kProps) {
        SCOPED_TRACE(row.description);
        endMatch();
        restartGame();
        startMatch(kSeed);
        // Type 4 is no prop's weapon, so every weapon prop shows as a change.
        player()->setBulletType(4);
        // Must follow the switch to type 4. If a match began with type 0, an earlier snapshot
        // would make prop 0 look like no change.
        const ArcherState before = ArcherState::of(player());
        registry->getProp(row.id);
        const auto [effect, arrowType] = observedEffect(before, ArcherState::of(player()));
        EXPECT_EQ(effect, row.effect) << "prop " << row.id;
        EXPECT_EQ(arrowType, row.arrowType) << "prop " << row.id;
    }
}

TEST_F(PropTest, IdsOutsideTheTableChangeNothing) {
    const ArcherState start = ArcherState::of(player());
    for (int prop : {-1, kPropCount, 100}) {
        registry->getProp(prop);
        EXPECT_EQ(ArcherState::of(player()), start) << prop;
    }
}

TEST_F(PropTest, CountsStopAtThree) {
    for (int pick = 0; pick < kPropArrowCountCap + 1; ++pick) {
        registry->getProp(test::propWith(PropEffect::BackArrow));
        registry->getProp(test::propWith(PropEffect::MoreVolleys));
        registry->getProp(test::propWith(PropEffect::FrontArrow));
    }
    EXPECT_EQ(player()->getBackBulletNum(), kPropArrowCountCap);
    EXPECT_EQ(player()->getLineBulletNum(), kPropArrowCountCap);
    EXPECT_EQ(player()->getFrontBulletNum(), kPropArrowCountCap);
}

TEST_F(PropTest, MoreHeartsStopsOnceTheCapacityPassesItsLimit) {
    ArcherSprite* me = player();
    const int moreHearts = test::propWith(PropEffect::MoreHearts);
    while (me->getMaxHp() <= kPropHeartCapacityLimit)
        registry->getProp(moreHearts);
    const int capacity = me->getMaxHp();
    EXPECT_GE(capacity, kPropHeartCapacityLimit + 1);
    EXPECT_LE(capacity, kPropHeartCapacityLimit + 2);
    EXPECT_FLOAT_EQ(me->getHp(), static_cast<float>(capacity)) << "each pick refills";

    setHearts(me, static_cast<float>(capacity - 1));
    registry->getProp(moreHearts);
    EXPECT_EQ(me->getMaxHp(), capacity);
    EXPECT_FLOAT_EQ(me->getHp(), static_cast<float>(capacity - 1)) << "no refill either";
}

TEST_F(PropTest, ShrinkingStopsAtSevenTenths) {
    const float expected[] = {0.9f, 0.8f, 0.7f, 0.7f, 0.7f};
    // The exact single-precision values of 1.0 - 0.1 - 0.1 - 0.1 taken through double.
    const float exact[] = {0.89999998f, 0.79999995f, 0.69999993f, 0.69999993f, 0.69999993f};
    for (int pick = 0; pick < 5; ++pick) {
        registry->getProp(test::propWith(PropEffect::Shrink));
        EXPECT_FLOAT_EQ(player()->getScale(), expected[pick]) << pick;
        EXPECT_EQ(player()->getScale(), exact[pick]) << pick;
    }
}

TEST_F(PropTest, WalkingThroughObstaclesStillStopsAtTheEdges) {
    clearWorld();
    addObstacle(500, 500, 100, 100);
    ArcherSprite* me = player();
    me->setPosition({470, 550});
    EXPECT_EQ(registry->checkCollisionZhangai(me, {5, 0}, 30),
              (StepCollision{Blocker::Obstacle, Blocker::None}));
    registry->getProp(test::propWith(PropEffect::WalkThrough));
    EXPECT_TRUE(registry->checkCollisionZhangai(me, {5, 0}, 30).isFree());
    for (eng::Vec2 from : {eng::Vec2{35, 1000}, eng::Vec2{2773, 1000}}) {
        me->setPosition(from);
        EXPECT_EQ(registry->checkCollisionZhangai(me, {from.x < 100 ? -5.0f : 5.0f, 0}, 30),
                  (StepCollision{Blocker::Edge, Blocker::None}));
    }
    me->setPosition({1000, 35});
    EXPECT_EQ(registry->checkCollisionZhangai(me, {0, -5}, 30),
              (StepCollision{Blocker::None, Blocker::Edge}));
}

TEST_F(PropTest, ResurrectionEndsTheEffectsButKeepsTheArrowTypeAndHearts) {
    ArcherSprite* me = player();
    for (PropEffect effect :
         {PropEffect::Shrink, PropEffect::WalkThrough, PropEffect::BackArrow, PropEffect::FasterExp,
          PropEffect::MoreVolleys, PropEffect::MoreHearts, PropEffect::FrontArrow})
        registry->getProp(test::propWith(effect));
    registry->getProp(test::propWith(PropEffect::ArrowType, 2));
    const int capacity = me->getMaxHp();
    ASSERT_NE(ArcherState::of(me).scale, 1.0f);

    setHearts(me, 1.0f);
    me->getDamage(1.0f);
    ASSERT_FALSE(me->getIsAlive());
    me->resurrection();

    const ArcherState after = ArcherState::of(me);
    EXPECT_EQ(after.bulletType, 2);
    EXPECT_EQ(after.front, 1);
    EXPECT_EQ(after.back, 0);
    EXPECT_EQ(after.line, 1);
    EXPECT_EQ(after.scale, 1.0f);
    EXPECT_EQ(after.expTemp, 1.0f);
    EXPECT_FALSE(after.walksThrough);
    EXPECT_FALSE(after.arrowsPass);
    EXPECT_EQ(after.maxHp, capacity);
}

// With the real battle screen: whatever is picked, the choice closes.
class PropPanelTest : public test::ScreensTest {
  protected:
    // The screen must be launched and settled before its nodes are looked up. A failed ASSERT here
    // makes GoogleTest skip the test body, so tests can use both pointers unchecked.
    void SetUp() override {
        ScreensTest::SetUp();
        launch();
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        settle();
        game = layer<GameLayer>("GameLayer");
        ASSERT_NE(game, nullptr);
        panel = find(game->getLayoutRoot(), "panel_prop");
        ASSERT_NE(panel, nullptr);
    }

    GameLayer* game = nullptr;
    eng::Node* panel = nullptr;
};

TEST_F(PropPanelTest, EveryPickClosesTheChoiceEvenWhenItChangesNothing) {
    ArcherSprite* me = game->getPlayerArcher();
    SpriteManager* registry = SpriteManager::getInstance();
    const int moreHearts = test::propWith(PropEffect::MoreHearts);
    while (me->getMaxHp() <= kPropHeartCapacityLimit)
        registry->getProp(moreHearts);
    const int capacity = me->getMaxHp();

    for (int prop :
         {moreHearts, test::propWith(PropEffect::ArrowType, 0), test::propWith(PropEffect::Shrink),
          test::propWith(PropEffect::FrontArrow), -1, kPropCount}) {
        SCOPED_TRACE(prop);
        SceneManager::getInstance()->showProp(true);
        ASSERT_TRUE(panel->isVisible());
        registry->getProp(prop);
        EXPECT_FALSE(panel->isVisible());
    }
    EXPECT_EQ(me->getMaxHp(), capacity) << "prop 12 at full capacity adds nothing";
}

}  // namespace
}  // namespace vantorel
