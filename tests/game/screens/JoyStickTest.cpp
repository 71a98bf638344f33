#include "screens/JoyStick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/sprite/Sprite.h"
#include "tests/engine/EngineFixture.h"

namespace vantorel {
namespace {

// The stick as the battle screen places it: centre (140, 100), radius 70, fixed.
class JoyStickTest : public EngineTest {
  protected:
    // The base class goes first because the scene the stick is added to comes from it. The sprites
    // are kept in the fixture so that tests can compare them with the stick's children.
    void SetUp() override {
        EngineTest::SetUp();
        knob = eng::Sprite::create();
        background = eng::Sprite::create();
        stick = JoyStick::JoyStickWithCenter(kCenter, 70.0f, knob.get(), background.get(), false);
        scene->addChild(stick.get());
    }
    void TearDown() override {
        // Lets go of the fixture's reference before the base class takes the engine down.
        stick = nullptr;
        EngineTest::TearDown();
    }

    eng::InputDispatcher& input() { return director->getInputDispatcher(); }
    // Where the knob is drawn now, which lags behind getKnobTarget() until enough frames have
    // passed.
    eng::Vec2 knobPosition() const { return stick->getKnobSprite()->getPosition(); }

    static constexpr eng::Vec2 kCenter{140.0f, 100.0f};
    eng::RefPtr<eng::Sprite> knob;
    eng::RefPtr<eng::Sprite> background;
    eng::RefPtr<JoyStick> stick;
};

TEST_F(JoyStickTest, StartsReleasedAndActiveWithBothPicturesAtTheCentre) {
    EXPECT_TRUE(stick->isActive());
    EXPECT_FALSE(stick->getIsTouch());
    // -1 stands for no finger. It is also the value expected again after a release.
    EXPECT_EQ(stick->getTouchId(), -1);
    EXPECT_EQ(stick->getVelocity(), 0.0f);
    EXPECT_EQ(stick->getDirection().x, 0.0f);
    EXPECT_EQ(stick->getDirection().y, 0.0f);

    ASSERT_EQ(stick->getChildByTag(JoyStick::kBackgroundTag), background.get());
    // The background has the lower order, so the knob is drawn on top of it.
    EXPECT_EQ(background->getLocalZOrder(), 0);
    EXPECT_EQ(knob->getLocalZOrder(), 1);
    EXPECT_EQ(knob->getParent(), stick.get());
    EXPECT_EQ(knob->getPosition().x, 140.0f);
    EXPECT_EQ(background->getPosition().y, 100.0f);
    EXPECT_TRUE(stick->isVisible());
}

TEST_F(JoyStickTest, ATouchOnTheRadiusIsTakenAndOneJustBeyondIsDeclined) {
    struct Case {
        eng::Vec2 at;
        bool taken;
    };
    // The rim itself counts as inside: a distance of exactly 70 is taken and 70.1 is not. The last
    // point lies (60, 50) from the centre, and the root of 3600 + 2500 is about 78.1, although
    // neither offset alone exceeds 70.
    const Case cases[] = {
        {{210.0f, 100.0f}, true},                              // exactly 70 to the right
        {{140.0f, 30.0f}, true},                               // exactly 70 below
        {{210.1f, 100.0f}, false},                             // 70.1
        {{140.0f, 170.1f}, false}, {{200.0f, 150.0f}, false},  // 78.1 on a diagonal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        input().touchBegan(1, c.at);
        EXPECT_EQ(stick->getIsTouch(), c.taken);
        EXPECT_EQ(stick->getTouchId(), c.taken ? 1 : -1);
        // A declined touch's moves never reach the stick.
        input().touchMoved(1, kCenter + eng::Vec2{10.0f, 0.0f});
        EXPECT_EQ(stick->getVelocity(), c.taken ? 10.0f : 0.0f);
        // The same finger id serves all cases, so it has to be lifted before the next one begins.
        input().touchEnded(1, kCenter);
        EXPECT_FALSE(stick->getIsTouch());
        EXPECT_EQ(stick->getVelocity(), 0.0f);
    }
}

TEST_F(JoyStickTest, DraggingFarOutKeepsTheRadiusAndPointsAtTheFinger) {
    input().touchBegan(3, kCenter + eng::Vec2{5.0f, 5.0f});
    ASSERT_TRUE(stick->getIsTouch());

    // The radius limits where a touch may begin, not where it may go. The finger is 760 to the
    // right, yet the stick stays held with velocity 70 and its target at 140 + 70 = 210.
    input().touchMoved(3, {900.0f, 100.0f});
    EXPECT_EQ(stick->getVelocity(), 70.0f);
    EXPECT_EQ(stick->getKnobTarget().x, 210.0f);
    EXPECT_EQ(stick->getDirection().x, 1.0f);
    EXPECT_EQ(stick->getDirection().y, 0.0f);

    // Down and to the left, (-300, -400) from the centre: direction (-0.6, -0.8).
    input().touchMoved(3, {-160.0f, -300.0f});
    // The float comparison below accepts a value a few rounding steps above 70, so this check is
    // needed to hold the cap strictly. The finger is 500 away here, from legs of 300 and 400.
    EXPECT_LE(stick->getVelocity(), 70.0f);
    EXPECT_FLOAT_EQ(stick->getVelocity(), 70.0f);
    EXPECT_FLOAT_EQ(stick->getDirection().x, -0.6f);
    EXPECT_FLOAT_EQ(stick->getDirection().y, -0.8f);
    // The target is the direction times the radius: 0.6 * 70 = 42 to the left and 0.8 * 70 = 56
    // down.
    EXPECT_NEAR(stick->getKnobTarget().x, 140.0f - 42.0f, 1e-4f);
    EXPECT_NEAR(stick->getKnobTarget().y, 100.0f - 56.0f, 1e-4f);

    // Back inside, the target is the finger itself.
    input().touchMoved(3, {150.0f, 120.0f});
    EXPECT_EQ(stick->getKnobTarget().x, 150.0f);
    EXPECT_EQ(stick->getKnobTarget().y, 120.0f);
}

TEST_F(JoyStickTest, TheKnobGlidesHalfwayEachFrameAndBackAfterRelease) {
    // The target is 40 to the right of the centre. One frame covers half the gap, 140 to 160, and
    // the next covers half of what is left, 160 to 170.
    input().touchBegan(1, {180.0f, 100.0f});
    stepFrames(1);
    EXPECT_FLOAT_EQ(knobPosition().x, 160.0f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(knobPosition().x, 170.0f);

    input().touchEnded(1, {180.0f, 100.0f});
    // The readings drop at once; the knob is still out there.
    EXPECT_FALSE(stick->getIsTouch());
    EXPECT_EQ(stick->getVelocity(), 0.0f);
    EXPECT_EQ(stick->getDirection().x, 0.0f);
    EXPECT_EQ(stick->getDirection().y, 0.0f);
    EXPECT_FLOAT_EQ(knobPosition().x, 170.0f);

    // After the release the centre is the target again, so the gap of 30 halves and the knob lands
    // on 155.
    stepFrames(1);
    EXPECT_FLOAT_EQ(knobPosition().x, 155.0f);
    // Thirty more halvings shrink the remaining 15 to almost nothing. The tolerance is there
    // because halving approaches the centre without having to hit it exactly.
    stepFrames(30);
    EXPECT_NEAR(knobPosition().x, 140.0f, 1e-3f);
    EXPECT_FLOAT_EQ(knobPosition().y, 100.0f);
}

TEST_F(JoyStickTest, ATouchAtTheExactCentreHoldsTheStickWithoutADirection) {
    input().touchBegan(2, kCenter);
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_EQ(stick->getVelocity(), 0.0f);
    EXPECT_EQ(stick->getDirection().x, 0.0f);
    EXPECT_EQ(stick->getDirection().y, 0.0f);
    // The offset has length zero here, and dividing by it would give NaN, which would then spread
    // into whatever uses the direction.
    EXPECT_FALSE(std::isnan(stick->getDirection().x));
}

TEST_F(JoyStickTest, ASecondFingerInsideIsClaimedTooAndTheFirstReleaseLetsGo) {
    input().touchBegan(1, {150.0f, 100.0f});
    input().touchBegan(2, {140.0f, 130.0f});
    EXPECT_TRUE(stick->getIsTouch());
    // The newest finger inside takes over the recorded id and the target.
    EXPECT_EQ(stick->getTouchId(), 2);
    EXPECT_EQ(stick->getKnobTarget().y, 130.0f);

    // Both fingers steer.
    input().touchMoved(1, {140.0f, 60.0f});
    // Finger 1 is no longer the recorded one, but its moves still count: the target follows
    // whichever claimed finger moved last.
    EXPECT_EQ(stick->getKnobTarget().y, 60.0f);
    input().touchMoved(2, {100.0f, 100.0f});
    EXPECT_EQ(stick->getKnobTarget().x, 100.0f);

    // Lifting finger 1 releases the whole stick even though finger 2 was the recorded id and is
    // still down.
    input().touchEnded(1, {140.0f, 60.0f});
    EXPECT_FALSE(stick->getIsTouch());
    EXPECT_EQ(stick->getTouchId(), -1);
    EXPECT_EQ(stick->getVelocity(), 0.0f);
    EXPECT_EQ(input().getTouchCount(), 1u);  // the other finger is still down
}

TEST_F(JoyStickTest, ASecondFingerOutsideIsDeclinedAndChangesNothing) {
    input().touchBegan(1, {160.0f, 100.0f});
    input().touchBegan(2, {600.0f, 300.0f});
    // The declined finger must not replace the id or the target of the one already holding the
    // stick.
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_EQ(stick->getTouchId(), 1);
    EXPECT_EQ(stick->getKnobTarget().x, 160.0f);

    input().touchMoved(2, {620.0f, 300.0f});
    // An end from a declined finger must not let go of the stick. The velocity stays at 160 - 140
    // = 20.
    input().touchEnded(2, {620.0f, 300.0f});
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_EQ(stick->getKnobTarget().x, 160.0f);
    EXPECT_EQ(stick->getVelocity(), 20.0f);
}

TEST_F(JoyStickTest, ACancelledTouchIsAnEnd) {
    input().touchBegan(1, {190.0f, 100.0f});
    // A system cancel has to reset the readings like a normal lift, or the stick would stay held
    // with no finger on it.
    input().touchCancelled(1, {190.0f, 100.0f});
    EXPECT_FALSE(stick->getIsTouch());
    EXPECT_EQ(stick->getVelocity(), 0.0f);
    EXPECT_EQ(stick->getTouchId(), -1);
}

TEST_F(JoyStickTest, InactiveStopsGlidingAndNewTouchesButAHeldTouchStillEnds) {
    input().touchBegan(1, {180.0f, 100.0f});
    // Called before any frame has run, so the knob is still at the centre with its target at 180.
    // Any gliding in the steps below would show.
    stick->Inactive();
    stick->Inactive();  // twice is once
    EXPECT_FALSE(stick->isActive());

    stepFrames(3);
    EXPECT_EQ(knobPosition().x, 140.0f);  // no gliding

    // The held finger keeps steering the target while inactive; what stops is the glide and the
    // taking of new touches.
    input().touchMoved(1, {140.0f, 150.0f});
    EXPECT_EQ(stick->getKnobTarget().y, 150.0f);
    input().touchBegan(2, {150.0f, 100.0f});
    EXPECT_EQ(stick->getTouchId(), 1);  // declined
    input().touchEnded(1, {140.0f, 150.0f});
    EXPECT_FALSE(stick->getIsTouch());

    stick->Active();
    stick->Active();
    input().touchBegan(3, {150.0f, 100.0f});
    EXPECT_TRUE(stick->getIsTouch());
    // One frame moves the knob half of the way from 140 to 150. If the second Active() had
    // registered the update twice, it would have reached 147.5.
    stepFrames(1);
    EXPECT_FLOAT_EQ(knobPosition().x, 145.0f);
}

TEST_F(JoyStickTest, TouchesAreReadInTheSticksOwnSpace) {
    // Inside a panel at (300, 200): the centre (140, 100) is at (440, 300) on the screen.
    eng::RefPtr<eng::Node> panel = eng::Node::create();
    panel->setPosition(300.0f, 200.0f);
    scene->addChild(panel.get());
    // The fixture's reference keeps the stick alive while it has no parent.
    stick->removeFromParent(false);
    panel->addChild(stick.get());

    input().touchBegan(5, {210.0f, 100.0f});  // the stick's own coordinates would be taken
    EXPECT_FALSE(stick->getIsTouch());
    // On the screen (480, 300) less the panel's (300, 200) is (180, 100) in the stick's space, 40
    // to the right of the centre.
    input().touchBegan(6, {480.0f, 300.0f});
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_EQ(stick->getKnobTarget().x, 180.0f);
    EXPECT_EQ(stick->getVelocity(), 40.0f);
}

TEST_F(JoyStickTest, OtherListenersStillSeeTheTouchesItClaims) {
    int seen = 0;
    eng::RefPtr<eng::TouchListener> below = eng::TouchListener::create();
    below->onBegan = [&seen](const eng::Touch&) {
        ++seen;
        return false;
    };
    eng::RefPtr<eng::Node> under = eng::Node::create();
    // Order -1 places this node beneath the stick, so its listener gets the touch after the stick
    // has claimed it. If the stick swallowed touches, the count would stay 0.
    scene->addChild(under.get(), -1);
    director->getInputDispatcher().addListener(below.get(), under.get());

    input().touchBegan(1, kCenter);
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_EQ(seen, 1);
}

TEST(JoyStickFollowTest, AFollowingStickHidesUntilTouchedThenCentresUnderTheFinger) {
    eng::Director::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    director->runScene(scene.get());
    eng::RefPtr<eng::Sprite> knob = eng::Sprite::create();
    eng::RefPtr<eng::Sprite> background = eng::Sprite::create();
    eng::RefPtr<JoyStick> stick =
        JoyStick::JoyStickWithCenter({140, 100}, 70.0f, knob.get(), background.get(), true);
    scene->addChild(stick.get());

    EXPECT_FALSE(stick->isVisible());
    EXPECT_EQ(stick->getCenterPoint().x, 0.0f);
    EXPECT_EQ(stick->getCenterPoint().y, 0.0f);

    // Anywhere on the screen, however far from any centre.
    director->getInputDispatcher().touchBegan(1, {700.0f, 400.0f});
    EXPECT_TRUE(stick->getIsTouch());
    EXPECT_TRUE(stick->isVisible());
    EXPECT_EQ(stick->getCenterPoint().x, 700.0f);
    EXPECT_EQ(knob->getPosition().y, 400.0f);
    EXPECT_EQ(background->getPosition().x, 700.0f);
    EXPECT_EQ(stick->getVelocity(), 0.0f);

    director->getInputDispatcher().touchMoved(1, {730.0f, 440.0f});
    EXPECT_EQ(stick->getVelocity(), 50.0f);

    director->getInputDispatcher().touchEnded(1, {730.0f, 440.0f});
    EXPECT_FALSE(stick->isVisible());
    EXPECT_FALSE(stick->getIsTouch());

    stick = nullptr;
    scene = nullptr;
    eng::Director::destroyInstance();
}

}  // namespace
}  // namespace vantorel
