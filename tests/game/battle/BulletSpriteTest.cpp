#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/ArrowShapeCache.h"
#include "platform/UIUtils.h"
#include "tables/ArrowTypeTable.h"
#include "tests/game/battle/ArcherFixture.h"

namespace vantorel {
namespace {

using test::degrees;

class BulletSpriteTest : public test::ArcherTest {
  protected:
    // An arrow in the running scene, outside any match: nothing for it to hit.
    eng::RefPtr<BulletSprite> addArrow(int type, float direction, eng::Vec2 position = {1400, 1400},
                                       eng::Node* parent = nullptr) {
        // The shooter id 42 is not the victim's, which matters because an arrow passes over its
        // own shooter.
        eng::RefPtr<BulletSprite> arrow = BulletSprite::createBulletSprite(direction, type, 42);
        arrow->setPosition(position);
        (parent ? parent : scene.get())->addChild(arrow);
        // The returned pointer keeps the arrow alive after its parent drops it, so a test can
        // still read it once it has faded.
        return arrow;
    }

    // A computer archer of the match, moved to `centre` and left standing there.
    ArcherSprite* placeVictim(eng::Vec2 centre) {
        // Index 0 is the player's archer, so 1 is the first computer one. A match must have been
        // started before this is called.
        ArcherSprite* victim = SpriteManager::getInstance()->getArchers().at(1).get();
        victim->setPosition(centre);
        return victim;
    }
};

TEST_F(BulletSpriteTest, EveryTypeTakesItsNumbersFromTheTable) {
    for (const ArrowTypeRow& row : kArrowTypes) {
        const int type = row.id;
        SCOPED_TRACE(type);
        const BulletData data = DataManager::getInstance().getBulletDataByBulletType(type);
        eng::RefPtr<BulletSprite> arrow = BulletSprite::createBulletSprite(degrees(30), type, 5);
        EXPECT_EQ(arrow->getBulletType(), type);
        EXPECT_EQ(arrow->getArcherId(), 5);
        EXPECT_FALSE(arrow->getIsDead());
        EXPECT_EQ(arrow->getAttNum(), static_cast<float>(data.att));
        EXPECT_EQ(arrow->getRange(), data.attdis);
        EXPECT_EQ(arrow->getRadius(), row.radius);
        EXPECT_EQ(arrow->getLifetimeLeft(),
                  static_cast<float>(data.attdis / tuning::kStrikeRangePerSecond));
        EXPECT_EQ(arrow->getTravelled(), 0.0f);
        EXPECT_EQ(arrow->getDirection(), degrees(30));
        // The engine turns clockwise, so the arrow points along its direction.
        EXPECT_NEAR(arrow->getRotation(), -30.0f, 1e-4);

        ASSERT_EQ(arrow->getChildrenCount(), 1u);
        auto* effect = dynamic_cast<eng::Armature*>(arrow->getChildren()[0].get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getArmatureName(), "effect");
        EXPECT_EQ(effect->getCurrentAnimationIndex(), data.actiontype);
        // Strikes play their effect once; flying arrows loop theirs.
        EXPECT_EQ(effect->isLooping(), row.motion == ArrowMotion::Flies);
    }
}

TEST_F(BulletSpriteTest, AFlyingArrowMovesSixteenPointsAFrameUntilItsRange) {
    // Type 5 reaches 300 points.
    ASSERT_EQ(DataManager::getInstance().getBulletDataByBulletType(5).attdis, 300);
    eng::RefPtr<BulletSprite> arrow = addArrow(5, 0.0f);

    // 18 moves of 16 make 288, still under 300; the next makes 304. The range is checked after
    // whole moves, so the arrow overshoots rather than being cut back to 300.
    stepFrames(18);
    EXPECT_FALSE(arrow->getIsDead());
    EXPECT_NEAR(arrow->getPositionX(), 1400 + 288, 1e-3);
    EXPECT_NEAR(arrow->getTravelled(), 288.0f, 1e-3);

    stepFrames(1);
    EXPECT_TRUE(arrow->getIsDead()) << "304 points flown on the 19th move";
    EXPECT_NEAR(arrow->getPositionX(), 1400 + 304, 1e-3);

    stepFrames(10);
    EXPECT_NEAR(arrow->getPositionX(), 1400 + 304, 1e-3) << "a dead arrow does not move";
    EXPECT_LT(arrow->getOpacity(), 255);
    EXPECT_NE(arrow->getParent(), nullptr);
    // Together with the ten frames above this is 31, one more than the 30 frames of half a second.
    stepFrames(21);
    EXPECT_EQ(arrow->getParent(), nullptr) << "faded for half a second, then removed";
}

// The step is 16 points a frame, not a speed times the frame time. One long and one very short
// frame therefore give 32 points together: at 120 degrees, x changes by -16 and y by about 27.7.
TEST_F(BulletSpriteTest, TheFlightFollowsTheDirectionWhateverTheFrameTime) {
    eng::RefPtr<BulletSprite> arrow = addArrow(0, degrees(120));
    stepFrames(1, 0.1f);
    stepFrames(1, 0.001f);
    const eng::Vec2 moved = arrow->getPosition() - eng::Vec2(1400, 1400);
    EXPECT_NEAR(moved.x, 32 * std::cos(degrees(120)), 1e-3);
    EXPECT_NEAR(moved.y, 32 * std::sin(degrees(120)), 1e-3);
}

TEST_F(BulletSpriteTest, AnArrowIsTestedBeforeEachMoveAndNotAfterItsLast) {
    // A circle of 40 (type 5) flying right from x: tested at x, x + 16, ... x + 288, 19 times.
    // A victim whose box starts 320 points ahead is reached only by the 19th test; one whose
    // box starts 340 ahead would need a 20th test, at x + 304.
    struct Row {
        // Distance from the spawn point to the near side of the victim's box.
        float boxStart;
        bool hit;
    };
    for (const Row row : {Row{320, true}, Row{340, false}}) {
        SCOPED_TRACE(row.boxStart);
        startMatch();
        const eng::Vec2 spawn{1200, 1800};
        // The box is 70 points wide, so its centre lies 35 beyond its near side.
        ArcherSprite* victim = placeVictim(spawn + eng::Vec2(row.boxStart + 35, 0));
        const float hearts = victim->getHp();
        eng::RefPtr<BulletSprite> arrow = addArrow(5, 0.0f, spawn, map_.get());

        // The 18th test is made at x + 272, where the circle reaches 312, short of both boxes.
        stepFrames(18);
        EXPECT_FALSE(arrow->getIsDead());
        EXPECT_EQ(victim->getHp(), hearts);
        // The 19th test is made at x + 288 and reaches 328: past 320 but not 340. The last move
        // ends at x + 304, where the circle would reach 344, so a hit in the second row would
        // betray a test after the final move.
        stepFrames(1);
        EXPECT_TRUE(arrow->getIsDead());
        EXPECT_EQ(victim->getHp(), row.hit ? hearts - arrow->getAttNum() : hearts);
        // A hit stops the arrow where it was tested; otherwise it made its last move.
        EXPECT_NEAR(arrow->getPositionX(), spawn.x + (row.hit ? 288 : 304), 1e-3);
        stepFrames(5);
        EXPECT_EQ(victim->getHp(), row.hit ? hearts - arrow->getAttNum() : hearts);
        // Takes this row's map, with its arrow, out of the scene before the next row starts
        // another match.
        map_->removeFromParent();
    }
}

TEST_F(BulletSpriteTest, AnArrowThatHitsFadesOnceAndHitsNothingElse) {
    startMatch();
    const eng::Vec2 spawn{1200, 1800};
    ArcherSprite* victim = placeVictim(spawn);
    const float hearts = victim->getHp();
    // The registry destroys it on the hit and the arrow's own step destroys it again.
    eng::RefPtr<BulletSprite> arrow = addArrow(1, 0.0f, spawn, map_.get());
    stepFrames(1);
    EXPECT_TRUE(arrow->getIsDead());
    EXPECT_EQ(victim->getHp(), hearts - arrow->getAttNum());
    EXPECT_TRUE(arrow->isFading());
    EXPECT_EQ(arrow->getRunningActionCount(), 0u) << "the fade is no action";

    stepFrames(20);
    EXPECT_EQ(victim->getHp(), hearts - arrow->getAttNum()) << "one hit only";
    EXPECT_EQ(arrow->getPosition(), spawn);
    stepFrames(10);
    EXPECT_EQ(arrow->getParent(), nullptr);
}

TEST_F(BulletSpriteTest, AStrikeStaysForItsRangeOverSixHundredFiftySeconds) {
    ASSERT_EQ(DataManager::getInstance().getBulletDataByBulletType(3).attdis, 650);
    eng::RefPtr<BulletSprite> exact = addArrow(3, degrees(45));
    // Quarter seconds add up exactly in binary, so four of them make exactly 1 s and show that
    // reaching the lifetime already ends the strike.
    stepFrames(3, 0.25f);
    EXPECT_FALSE(exact->getIsDead());
    stepFrames(1, 0.25f);
    EXPECT_TRUE(exact->getIsDead()) << "1 s";
    EXPECT_EQ(exact->getPosition(), eng::Vec2(1400, 1400));
    EXPECT_EQ(exact->getTravelled(), 0.0f);

    eng::RefPtr<BulletSprite> framed = addArrow(3, degrees(45));
    // Sixtieths of a second do not add up exactly, so only a window is checked: alive after 58
    // frames, dead by the 61st.
    stepFrames(58);
    EXPECT_FALSE(framed->getIsDead());
    stepFrames(3);
    EXPECT_TRUE(framed->getIsDead());
    EXPECT_EQ(framed->getPosition(), eng::Vec2(1400, 1400));
}

TEST_F(BulletSpriteTest, ARoundArrowOffersACircleWhateverItsRotation) {
    for (double direction : {0.0, 37.0, 200.0}) {
        SCOPED_TRACE(direction);
        eng::RefPtr<BulletSprite> arrow = addArrow(1, degrees(direction), {300, 700});
        const OBBRect shape = arrow->getOBBRect();
        // The radius is meaningful only for a circle, so a box must stop the test here.
        ASSERT_TRUE(shape.isCircle());
        EXPECT_EQ(shape.getCentre(), eng::Vec2(300, 700));
        EXPECT_EQ(shape.getRadius(), 20.0f);
    }
}

TEST_F(BulletSpriteTest, ABoxArrowOffersItsOutlineTurnedByItsDirection) {
    const eng::Vec2 at{300, 700};
    // The outline is the effect's, in the arrow's own unrotated space, moved to the arrow.
    eng::RefPtr<BulletSprite> level = addArrow(0, 0.0f, at);
    auto* effect = dynamic_cast<eng::Armature*>(level->getChildren().at(0).get());
    ASSERT_NE(effect, nullptr);
    const eng::Rect own = effect->getDisplayBoundingBox();
    ASSERT_GT(own.size.width, 0.0f);
    ASSERT_GT(own.getMaxX(), 0.0f) << "the head points along +x";
    // Only the origin is shifted by the arrow's position; the size stays as the effect reports it.
    EXPECT_EQ(level->getCollisionRect(), eng::Rect(own.origin + at, own.size));

    for (double direction : {0.0, 90.0, 180.0, 300.0}) {
        SCOPED_TRACE(direction);
        eng::RefPtr<BulletSprite> arrow = addArrow(0, degrees(direction), at);
        // The node's rotation does not turn the outline it reports.
        EXPECT_EQ(arrow->getCollisionRect(), level->getCollisionRect());
        const OBBRect shape = arrow->getOBBRect();
        ASSERT_FALSE(shape.isCircle());
        // The front corners, (max x, max y) and (max x, min y), turned about the position.
        const double c = std::cos(degrees(direction));
        const double s = std::sin(degrees(direction));
        // Turning a corner (x, y) gives (x * c - y * s, x * s + y * c). At 90 degrees that is (-y,
        // x), so the head that pointed right now points up.
        const double x = own.getMaxX();
        for (const auto& [corner, y] : {std::pair{3, own.getMaxY()}, std::pair{4, own.getMinY()}}) {
            SCOPED_TRACE(corner);
            EXPECT_NEAR(shape.getCorner(corner).x, at.x + x * c - y * s, 1e-3);
            EXPECT_NEAR(shape.getCorner(corner).y, at.y + x * s + y * c, 1e-3);
        }
    }
}

// The cache's table has a fixed size: once it is three quarters full, a box it has not kept is
// measured again every time it is asked for, still the bones' own answer.
TEST_F(BulletSpriteTest, TheShapeCacheAnswersAsTheBonesDoAlsoOnceItsTableIsFull) {
    ArrowShapeCache shapes;
    eng::RefPtr<eng::Armature> effect = UIUtils::getArmature("effect");
    ASSERT_TRUE(effect);
    effect->setPoseOnDemand(true);
    scene->addChild(effect);
    effect->play(0, 0.0f, true);
    // Frame times a little off the fixed step, so that nearly every frame is a pose of its own.
    for (int i = 0; i < 3000; ++i) {
        stepFrames(1, 1.0f / 60.0f + 1e-5f * static_cast<float>(i % 11));
        const eng::Rect bones = effect->getDisplayBoundingBox();
        ASSERT_EQ(shapes.boxOf(*effect), bones) << "frame " << i;
        ASSERT_EQ(shapes.boxOf(*effect), bones) << "frame " << i << ", asked again";
    }
    EXPECT_EQ(shapes.size(), 768u) << "the table filled up to its limit";
}

TEST_F(BulletSpriteTest, DestroyingTwiceFadesOnceAndRemovesOnce) {
    eng::RefPtr<BulletSprite> arrow = addArrow(0, 0.0f);
    arrow->destroyBullet();
    arrow->destroyBullet();
    EXPECT_TRUE(arrow->getIsDead());
    EXPECT_TRUE(arrow->isFading());
    EXPECT_EQ(arrow->getRunningActionCount(), 0u) << "the fade is no action";

    stepFrames(15);
    EXPECT_EQ(arrow->getPosition(), eng::Vec2(1400, 1400));
    EXPECT_NEAR(arrow->getOpacity(), 128, 3);
    arrow->destroyBullet();
    stepFrames(15);
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_EQ(arrow->getOpacity(), 0);
}

TEST_F(BulletSpriteTest, AFadingArrowHitsNothing) {
    startMatch();
    const eng::Vec2 spawn{1200, 1800};
    eng::RefPtr<BulletSprite> arrow = addArrow(2, 0.0f, spawn, map_.get());
    // Destroyed before any frame runs, so the arrow is already dead when its first step comes,
    // although it lies right on the victim.
    arrow->destroyBullet();
    ArcherSprite* victim = placeVictim(spawn);
    const float hearts = victim->getHp();
    // Ten frames end well inside the fade, so the arrow is still on the map while it is shown to
    // be harmless.
    stepFrames(10);
    EXPECT_EQ(victim->getHp(), hearts);
}

}  // namespace
}  // namespace vantorel
