#include "battle/FoodSprite.h"

#include <gtest/gtest.h>

#include "app/GameTeardown.h"
#include "battle/SpriteManager.h"
#include "engine/platform/Random.h"
#include "engine/render/RecordingRenderer.h"
#include "tests/engine/EngineFixture.h"

namespace vantorel {
namespace {

// Pellets alone, without a map: the registry has none, so they carry no picture, which the
// pulse, the cells and the slide do not need.
class FoodSpriteTest : public EngineTest {
  protected:
    void SetUp() override {
        // Clears what an earlier test may have left, so the registry starts without a map.
        destroyGameSingletons();
        EngineTest::SetUp();
        FoodSprite::tempSymbol = 1;
        eng::seedRandom(4242);
    }
    void TearDown() override {
        scene = nullptr;
        destroyGameSingletons();
    }
};

// Each creation uses the shared sign and then flips it: three pellets take 1, -1 and 1 and leave
// -1 for the next.
TEST_F(FoodSpriteTest, PelletsMadeOneAfterAnotherPulseInOppositeDirections) {
    auto first = FoodSprite::createFoodSprite(1);
    auto second = FoodSprite::createFoodSprite(2);
    auto third = FoodSprite::createFoodSprite(1);
    EXPECT_EQ(first->getPulseDirection(), 1.0f);
    EXPECT_EQ(second->getPulseDirection(), -1.0f);
    EXPECT_EQ(third->getPulseDirection(), 1.0f);
    EXPECT_EQ(FoodSprite::tempSymbol, -1);
}

TEST_F(FoodSpriteTest, StartsAtARandomScaleFromOneDrawAndIsWorth15) {
    eng::seedRandom(99);
    const double r = eng::randomFloat();
    const float next = eng::randomFloat();
    // A draw of 0 gives 0.4, one of 0.5 gives 0.5, and draws near 1 approach 0.6. It is worked out
    // in double and narrowed once, so the scale can be compared exactly.
    const auto expected = static_cast<float>(0.5 + 0.1 * (2.0 * r - 1.0));

    // The same seed again makes the pellet receive the draw already seen as r; the draw after it
    // must then equal next.
    eng::seedRandom(99);
    auto pellet = FoodSprite::createFoodSprite(2);
    EXPECT_EQ(pellet->getFoodScale(), expected);
    EXPECT_EQ(pellet->getScale(), expected);
    EXPECT_GE(pellet->getFoodScale(), 0.4f);
    EXPECT_LE(pellet->getFoodScale(), 0.6f);
    EXPECT_EQ(pellet->getFoodType(), 2);
    EXPECT_EQ(pellet->getFoodScore(), 15.0f);
    // Exactly one draw was taken, so a seed replays the match.
    EXPECT_EQ(eng::randomFloat(), next);
}

TEST_F(FoodSpriteTest, PlacingRecordsTheCellOrMinusOneOutsideTheGrid) {
    struct Case {
        eng::Vec2 position;
        eng::Vec2 cell;
    };
    // Cells are 72 points wide and numbered 0 to 38, and each axis is judged alone: 143.9 / 72 is
    // just under 2 and gives 1, while 2808 / 72 is 39 and gives -1. Even 1e30, whose quotient fits
    // no int, gives -1.
    const Case cases[] = {
        {{143.9f, 0.0f}, {1, 0}},
        {{72.0f, 72.0f}, {1, 1}},
        {{2807.9f, 2807.9f}, {38, 38}},
        {{2808.0f, 100.0f}, {-1, 1}},  // column 39 is past the last one
        {{100.0f, 2808.0f}, {1, -1}},
        {{-71.9f, 5.0f}, {0, 0}},  // truncation toward zero keeps it
                                   // in column 0
        {{5.0f, -0.5f}, {0, 0}},
        {{-72.0f, 5.0f}, {-1, 0}},
        {{-1000.0f, 1e30f}, {-1, -1}},
    };
    auto pellet = FoodSprite::createFoodSprite(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.position.x << ", " << c.position.y << ")");
        pellet->setMapPosition(c.position);
        // The position is kept as given even when the cell is -1.
        EXPECT_EQ(pellet->getPosition(), c.position);
        EXPECT_EQ(pellet->getMapId(), c.cell);
    }
}

TEST_F(FoodSpriteTest, ThePulseTurnsAtTheBoundsAfterPassingThemByLessThanAStep) {
    auto pellet = FoodSprite::createFoodSprite(1);  // growing
    ASSERT_EQ(pellet->getPulseDirection(), 1.0f);
    pellet->setFoodScale(0.598f);
    // The step is 0.005 per call and does not depend on the time passed in, so 0 serves.
    pellet->update(0.0f);
    const auto above = static_cast<float>(static_cast<double>(0.598f) + 0.005);
    EXPECT_EQ(pellet->getFoodScale(), above);
    EXPECT_GT(pellet->getFoodScale(), 0.6f);
    EXPECT_EQ(pellet->getScale(), above);
    // The bound is checked before the step. At 0.603 the sign turns first and the step then leads
    // back to 0.598, so the scale never runs a second step beyond the bound.
    pellet->update(0.0f);
    EXPECT_EQ(pellet->getPulseDirection(), -1.0f);
    EXPECT_FLOAT_EQ(pellet->getFoodScale(), 0.598f);

    pellet->setFoodScale(0.4f);
    // The pellet is still shrinking here, so 0.4 turns it and the same call already grows it to
    // 0.405.
    pellet->update(0.0f);
    EXPECT_EQ(pellet->getPulseDirection(), 1.0f);
    EXPECT_FLOAT_EQ(pellet->getFoodScale(), 0.405f);

    // Reaching a bound exactly turns as well.
    pellet->setFoodScale(0.6f);
    pellet->update(0.0f);
    EXPECT_EQ(pellet->getPulseDirection(), -1.0f);
    EXPECT_FLOAT_EQ(pellet->getFoodScale(), 0.595f);
}

TEST_F(FoodSpriteTest, PulsesEveryFrameOnceOnTheMap) {
    auto pellet = FoodSprite::createFoodSprite(1);
    pellet->setFoodScale(0.5f);
    scene->addChild(pellet.get());
    stepFrames(10);
    // Ten steps of 0.005 add 0.05; a pellet updated twice a frame would end near 0.6 instead.
    EXPECT_NEAR(pellet->getFoodScale(), 0.55f, 1e-5f);
}

// The pulse has no per-frame callback: a pellet owes a step for each frame it was running and
// plays them when it is drawn or read, so a pellet drawn every frame and one never drawn agree,
// step for step, with pulses played by hand.
TEST_F(FoodSpriteTest, ThePulseIsPlayedWhenSeenAndMatchesOneStepPerFrame) {
    auto twin = [] {
        FoodSprite::tempSymbol = -1;  // all three start shrinking
        auto pellet = FoodSprite::createFoodSprite(1);
        pellet->setFoodScale(0.45f);
        return pellet;
    };
    auto byHand = twin();
    auto drawn = twin();
    auto unseen = twin();
    const std::size_t callbacks = director->getScheduler().getScheduledCount();
    scene->addChild(drawn.get());
    scene->addChild(unseen.get());
    EXPECT_EQ(director->getScheduler().getScheduledCount(), callbacks) << "no callback of its own";

    eng::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    for (int frame = 1; frame <= 130; ++frame) {  // past both bounds, more than once
        drawn->setVisible(true);
        unseen->setVisible(false);  // hidden: never drawn, never asked
        stepFrames(1);
        byHand->update(0.0f);
        ASSERT_EQ(drawn->getScale(), byHand->getFoodScale()) << "frame " << frame;
    }
    director->setRenderer(nullptr);
    EXPECT_EQ(unseen->getFoodScale(), byHand->getFoodScale());
    EXPECT_EQ(unseen->getPulseDirection(), byHand->getPulseDirection());
}

TEST_F(FoodSpriteTest, AnEatenPelletSlidesToTheEaterIn0Point1SecondsAndIsGone) {
    auto pellet = FoodSprite::createFoodSprite(1);
    scene->addChild(pellet.get());
    pellet->setMapPosition({10, 20});
    pellet->setFoodScale(0.5f);
    pellet->removeFood({110, 60});

    stepFrames(5);  // 0.083 s
    ASSERT_EQ(pellet->getParent(), scene.get());
    // Strictly between start and target, so the pellet neither waits nor jumps.
    EXPECT_GT(pellet->getPositionX(), 10.0f);
    EXPECT_LT(pellet->getPositionX(), 110.0f);
    EXPECT_NEAR(pellet->getFoodScale(), 0.525f, 1e-5f) << "it keeps pulsing while it slides";

    // The sixth frame completes 0.1 s; the pellet reaches the exact target and leaves the scene in
    // that same frame.
    stepFrames(1);  // 0.1 s
    EXPECT_EQ(pellet->getParent(), nullptr);
    EXPECT_EQ(pellet->getPosition(), eng::Vec2(110, 60));

    // Removed with clean-up: it pulses no more.
    const float scaleAtRemoval = pellet->getFoodScale();
    // The test's own pointer keeps the pellet readable, and a scale that stands still over three
    // frames shows its update is no longer scheduled.
    stepFrames(3);
    EXPECT_EQ(pellet->getFoodScale(), scaleAtRemoval);
}

}  // namespace
}  // namespace vantorel
