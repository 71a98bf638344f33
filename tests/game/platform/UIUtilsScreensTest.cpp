/*
 * Tests the UIUtils helpers that work on a node tree: finding a node by name, attaching button
 * handlers, opening, closing and shaking parts of a dialog, and loading particles and the
 * joystick. The lookup tests need just bare nodes; the fixtures after them use the engine's scene,
 * send touches through the input dispatcher or step frames by hand, and read the result off the
 * nodes. Fixtures that keep references to nodes release them before the engine is torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/IntervalActions.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "platform/UIUtils.h"
#include "screens/JoyStick.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel {
namespace {

// The returned reference is the caller's. addChild is given the bare pointer, so tests hold on to
// these for as long as they compare against them.
eng::RefPtr<eng::Node> named(const std::string& name) {
    eng::RefPtr<eng::Node> node = eng::Node::create();
    node->setName(name);
    return node;
}

// --- Node lookup -------------------------------------------------------------------------------

TEST(SeekNodeByNameTest, FindsTheFirstMatchInDepthFirstPreOrder) {
    //  root
    //  |- a            (z 0)
    //  |  |- dup #1
    //  |  |  |- dup #2
    //  |- dup #3       (z 0, added after a)
    //  |- early        (z -1, added last but listed first)
    //     |- deep
    eng::RefPtr<eng::Node> root = named("root");
    eng::RefPtr<eng::Node> a = named("a");
    eng::RefPtr<eng::Node> dup1 = named("dup");
    eng::RefPtr<eng::Node> dup2 = named("dup");
    eng::RefPtr<eng::Node> dup3 = named("dup");
    eng::RefPtr<eng::Node> early = named("early");
    eng::RefPtr<eng::Node> deep = named("deep");
    root->addChild(a.get());
    a->addChild(dup1.get());
    dup1->addChild(dup2.get());
    root->addChild(dup3.get());
    // Children are listed in z order, so -1 puts this one ahead of a. The search therefore visits
    // root, early, deep, a, dup #1, dup #2, dup #3.
    root->addChild(early.get(), -1);
    early->addChild(deep.get());

    // A name to look for and the node it must lead to, with nullptr for no match.
    struct Case {
        const char* name;
        eng::Node* expected;
    };
    const Case cases[] = {
        {"root", root.get()},  // the root itself is tested first
        {"dup", dup1.get()},   // a node before its descendant, an earlier child before a later
        {"deep", deep.get()},  // beyond the direct children
        {"early", early.get()}, {"Dup", nullptr},  // case matters
        {"", nullptr},          {"missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIUtils::seekNodeByName(root.get(), c.name), c.expected);
    }
    // A null root is accepted and finds nothing.
    EXPECT_EQ(UIUtils::seekNodeByName(nullptr, "root"), nullptr);
    // A subtree is searched on its own.
    EXPECT_EQ(UIUtils::seekNodeByName(dup3.get(), "dup"), dup3.get());
}

TEST(SeekNodeByNameTest, AChildListedEarlierByZOrderIsSearchedFirst) {
    eng::RefPtr<eng::Node> root = named("root");
    eng::RefPtr<eng::Node> first = named("first");
    eng::RefPtr<eng::Node> inFirst = named("target");
    eng::RefPtr<eng::Node> behind = named("behind");
    eng::RefPtr<eng::Node> inBehind = named("target");
    root->addChild(first.get(), 1);
    first->addChild(inFirst.get());
    root->addChild(behind.get(), 0);  // added later, listed before `first`
    behind->addChild(inBehind.get());
    // Both nodes called target sit at the same depth, so the order of their parents decides:
    // behind with z 0 comes before first with z 1.
    EXPECT_EQ(UIUtils::seekNodeByName(root.get(), "target"), inBehind.get());
}

// --- Buttons -----------------------------------------------------------------------------------

class ButtonWiringTest : public EngineTest {
  protected:
    // Button and picture sit under panel and not directly under root, so wiring them needs a
    // search of more than the root's direct children.
    void SetUp() override {
        EngineTest::SetUp();
        root = named("root");
        eng::RefPtr<eng::Node> panel = named("panel");
        button = eng::Button::create();
        button->setName("btn_start");
        button->setContentSize({100, 40});
        button->setPosition(200, 100);  // centred: covers (150..250, 80..120)
        picture = eng::ImageView::create();
        picture->setName("img_title");
        root->addChild(panel.get());
        panel->addChild(button.get());
        panel->addChild(picture.get());
        scene->addChild(root.get());
    }
    // The fixture's references go first, so that they keep no node alive past the engine.
    void TearDown() override {
        root = nullptr;
        button = nullptr;
        picture = nullptr;
        EngineTest::TearDown();
    }
    // Press and release at one point under a single touch id, which a button takes as a click.
    void tap(eng::Vec2 at) {
        director->getInputDispatcher().touchBegan(1, at);
        director->getInputDispatcher().touchEnded(1, at);
    }

    eng::RefPtr<eng::Node> root;
    eng::RefPtr<eng::Button> button;
    eng::RefPtr<eng::ImageView> picture;
};

TEST_F(ButtonWiringTest, AClickHandlerIsAttachedToTheNamedButtonAnywhereInTheTree) {
    std::vector<eng::Widget*> senders;
    eng::Button* wired = UIUtils::initButtonClick(
        root.get(), "btn_start", [&senders](eng::Widget* sender) { senders.push_back(sender); });
    // The wired button is also returned, which lets a caller tell success from the nullptr of a
    // failed lookup.
    EXPECT_EQ(wired, button.get());

    // The first tap hits the centre of the button and the second lies outside its area, so exactly
    // one call may arrive.
    tap({200, 100});
    tap({400, 300});  // beside it
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], button.get());
    EXPECT_EQ(senders[0]->getName(), "btn_start");
}

TEST_F(ButtonWiringTest, ATouchHandlerSeesThePhases) {
    std::vector<eng::TouchPhase> phases;
    EXPECT_EQ(UIUtils::initButtonTouch(
                  root.get(), "btn_start",
                  [&phases](eng::Widget*, eng::TouchPhase phase) { phases.push_back(phase); }),
              button.get());
    // The move to x = 210 stays inside the button's 150..250, so the finger is still on it when it
    // lifts.
    auto& input = director->getInputDispatcher();
    input.touchBegan(1, {200, 100});
    input.touchMoved(1, {210, 100});
    input.touchEnded(1, {210, 100});
    EXPECT_EQ(phases, (std::vector<eng::TouchPhase>{eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                                    eng::TouchPhase::Ended}));
}

TEST_F(ButtonWiringTest, AMissingNodeOrOneThatIsNoButtonIsLeftInert) {
    int calls = 0;
    // One counter serves all the handlers below, so a single stray attachment would show at the
    // end.
    auto count = [&calls](eng::Widget*) { ++calls; };
    EXPECT_EQ(UIUtils::initButtonClick(root.get(), "btn_missing", count), nullptr);
    // Here the name is found, but the node is an image, and on the next line a plain node. Neither
    // is a button, so the result is the same as for no node at all.
    EXPECT_EQ(UIUtils::initButtonClick(root.get(), "img_title", count), nullptr);
    EXPECT_EQ(UIUtils::initButtonClick(root.get(), "panel", count), nullptr);
    EXPECT_EQ(UIUtils::initButtonClick(nullptr, "btn_start", count), nullptr);
    EXPECT_EQ(UIUtils::initButtonTouch(root.get(), "img_title",
                                       [&calls](eng::Widget*, eng::TouchPhase) { ++calls; }),
              nullptr);

    // The picture got no handler: touching it (with touch on) reaches nobody.
    picture->setContentSize({50, 50});
    picture->setPosition(500, 300);
    picture->setTouchEnabled(true);
    tap({500, 300});
    tap({200, 100});  // the button was never wired
    EXPECT_EQ(calls, 0);
}

// --- Dialog and breathing animations -----------------------------------------------------------

class DialogAnimationTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = named("panel_gift");
        content = named("gift_bg");
        root->addChild(content.get());
        scene->addChild(root.get());
    }
    void TearDown() override {
        root = nullptr;
        content = nullptr;
        EngineTest::TearDown();
    }
    // Whole frames of 1/100 s, so that the checks fall clearly between the animations' ends.
    void advance(double seconds) { stepFrames(static_cast<int>(seconds * 100 + 0.5), 0.01f); }

    eng::RefPtr<eng::Node> root;
    eng::RefPtr<eng::Node> content;
};

TEST_F(DialogAnimationTest, ShowingSnapsTheContentToZeroAndGrowsItWithAnOvershoot) {
    // Already shown at full size.
    UIUtils::showDialog(root.get(), "gift_bg", 0.2f);
    // No frame has run yet, so the zero was set by the call itself and not by the animation.
    EXPECT_EQ(content->getScale(), 0.0f);
    EXPECT_TRUE(root->isVisible());

    // 13 of the 20 frames that 0.2 s takes.
    advance(0.13);
    EXPECT_GT(content->getScale(), 1.0f);  // back-out overshoots before settling
    // At 0.22 s the animation is over. The scale is then compared exactly, because it must land on
    // 1 and not merely near it.
    advance(0.09);
    EXPECT_EQ(content->getScaleX(), 1.0f);
    EXPECT_EQ(content->getScaleY(), 1.0f);
    // The finished animation has left the node, so repeated openings do not pile up actions.
    EXPECT_EQ(content->getRunningActionCount(), 0u);
}

TEST_F(DialogAnimationTest, ShowingMakesAHiddenDialogAndContentVisible) {
    // Both are hidden separately, since making the root visible would not bring back content that
    // is hidden itself.
    root->setVisible(false);
    content->setVisible(false);
    UIUtils::showDialog(root.get(), "gift_bg", 0.2f);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(content->isVisible());
}

TEST_F(DialogAnimationTest, HidingHidesTheRootOnlyOnceTheScaleDownIsOver) {
    UIUtils::hideDialog(root.get(), "gift_bg", 0.2f);
    EXPECT_TRUE(root->isVisible());
    // A quarter of the way through the 0.2 s.
    advance(0.05);
    EXPECT_GT(content->getScale(), 1.0f);  // back-in pulls back first
    // 0.18 s in total: the content is shrinking by now, but the end has not been reached.
    advance(0.13);
    EXPECT_TRUE(root->isVisible());
    EXPECT_LT(content->getScale(), 1.0f);
    // 0.21 s, one frame past the end.
    advance(0.03);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(content->getScale(), 0.0f);
    EXPECT_TRUE(content->isVisible());  // only the root is hidden
}

TEST_F(DialogAnimationTest, OpeningAgainWhileClosingKeepsTheDialogOpen) {
    UIUtils::hideDialog(root.get(), "gift_bg", 0.2f);
    // Half of the closing is done, and its last step, hiding the root, is still to come.
    advance(0.1);
    UIUtils::showDialog(root.get(), "gift_bg", 0.2f);
    // Long enough for both the rest of the closing and the whole opening. Had the closing been
    // left running, it would have hidden the root by now.
    advance(0.4);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(content->getScale(), 1.0f);
}

TEST_F(DialogAnimationTest, AMissingRootOrContentDoesNothing) {
    // Starting hidden makes it noticeable if the call shows the root after all.
    root->setVisible(false);
    UIUtils::showDialog(root.get(), "no_such_child", 0.2f);
    EXPECT_FALSE(root->isVisible());

    // The content must be a direct child: a grandchild of that name does not count.
    eng::RefPtr<eng::Node> grandchild = named("inner");
    // seekNodeByName would find this node, so the dialog helpers must not be switched to that
    // search without changing what they accept.
    content->addChild(grandchild.get());
    UIUtils::showDialog(root.get(), "inner", 0.2f);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(grandchild->getScale(), 1.0f);

    root->setVisible(true);
    UIUtils::hideDialog(root.get(), "no_such_child", 0.2f);
    // Well past the 0.2 s after which a real closing would have hidden the root.
    advance(0.5);
    EXPECT_TRUE(root->isVisible());

    UIUtils::showDialog(nullptr, "gift_bg", 0.2f);
    UIUtils::hideDialog(nullptr, "gift_bg", 0.2f);
    // Covers all the calls above: none of them may have started an animation on the content they
    // did not name or could not reach.
    EXPECT_EQ(content->getRunningActionCount(), 0u);
}

TEST_F(DialogAnimationTest, AShakeSwingsTwiceAndEndsAtExactlyItsScale) {
    // Not 1, so that a helper working from a fixed size in place of the given scale would fail.
    const float scale = 0.9f;
    UIUtils::showShakeAction(content.get(), scale, false);
    // A step takes 0.2 s and a shake has eight of them, 1.6 s in all. Step 1 makes the content
    // narrower and taller: 0.9 - 0.03 = 0.87 wide and 0.9 + 0.03 = 0.93 high. Step 3 ends with the
    // two the other way round.
    advance(0.2);  // end of step 1
    EXPECT_FLOAT_EQ(content->getScaleX(), scale - 0.03f);
    EXPECT_FLOAT_EQ(content->getScaleY(), scale + 0.03f);
    advance(0.4);  // end of step 3
    EXPECT_FLOAT_EQ(content->getScaleX(), scale + 0.03f);
    EXPECT_FLOAT_EQ(content->getScaleY(), scale - 0.03f);
    advance(0.5);  // 1.1 s: half-way through step 6, still swinging
    EXPECT_NE(content->getScaleX(), content->getScaleY());
    EXPECT_EQ(content->getRunningActionCount(), 1u);

    // 1.61 s, one frame past the end. The comparison is exact, because the last step has to arrive
    // at the given scale itself, with no remainder from the swings before it.
    advance(0.51);
    EXPECT_EQ(content->getScaleX(), scale);
    EXPECT_EQ(content->getScaleY(), scale);
    EXPECT_EQ(content->getRunningActionCount(), 0u);
}

TEST_F(DialogAnimationTest, AForeverShakeStartsOverAndANewShakeStopsTheOldOne) {
    UIUtils::showShakeAction(content.get(), 1.0f, true);
    advance(1.8);  // 0.2 s into the second round
    // The same point as the end of step 1 in a single shake: 1.0 - 0.03.
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.97f);
    EXPECT_EQ(content->getRunningActionCount(), 1u);

    // Something else running on the button goes too.
    content->runAction(eng::Delay::create(10.0));
    UIUtils::showShakeAction(content.get(), 1.2f, false);
    // The endless shake and the ten-second delay are both gone; with either left running, the
    // count would be higher than 1.
    EXPECT_EQ(content->getRunningActionCount(), 1u);
    // Longer than one round of 1.6 s, so a shake that repeated would still be running at the
    // checks below.
    advance(1.7);
    EXPECT_EQ(content->getScaleX(), 1.2f);
    EXPECT_EQ(content->getScaleY(), 1.2f);
    EXPECT_EQ(content->getRunningActionCount(), 0u);
    // A null node is accepted; the call just has to return.
    UIUtils::showShakeAction(nullptr, 1.0f, true);
}

// --- Particles and the joystick from the real content ------------------------------------------

class ContentHelpersTest : public EngineTest {
  protected:
    // A content error is reported once per file, so the record is cleared to let a problem met
    // here reach the log. The decoder has to be in place before a picture is loaded, and the
    // search paths are relative to the content root.
    void SetUp() override {
        EngineTest::SetUp();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::FileUtils::getInstance().setSearchPaths(
            {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
    }
    // The scene is emptied while the engine is still up, so that nodes left by a test are released
    // before it goes.
    void TearDown() override {
        scene->removeAllChildren();
        EngineTest::TearDown();
    }
    // As a member it is in place before SetUp runs, so it also catches lines written there.
    eng::test::LogCapture log;
};

TEST_F(ContentHelpersTest, AParticleEffectComesUnattachedAndAMissingOneIsNull) {
    // The caller receives the reference and decides where to attach the emitter; until then this
    // reference is what keeps it alive.
    eng::RefPtr<eng::ParticleEmitter> effect = UIUtils::getParticle("lizi_21.plist");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_TRUE(log.lines.empty());

    EXPECT_FALSE(UIUtils::getParticle("no_such_effect.plist"));
}

TEST_F(ContentHelpersTest, TheRockerIsAFixedStickOfRadius70InsideItsParent) {
    eng::RefPtr<eng::Node> panel = named("panel_joystick");
    scene->addChild(panel.get());
    eng::RefPtr<JoyStick> stick;
    // The stick comes back through the second argument, already added to the panel and centred at
    // the given point.
    UIUtils::loadRocker(panel.get(), stick, {140, 100});
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->getParent(), panel.get());
    EXPECT_TRUE(stick->isVisible());
    EXPECT_EQ(stick->getCenterPoint().x, 140.0f);
    EXPECT_EQ(stick->getCenterPoint().y, 100.0f);

    // Both pictures loaded.
    auto* knob = stick->getKnobSprite();
    // The knob has a getter, while the background is found by its tag. The cast gives null if
    // another kind of node carries that tag.
    auto* base = dynamic_cast<eng::Sprite*>(stick->getChildByTag(JoyStick::kBackgroundTag));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_NE(knob->getTexture(), nullptr);
    EXPECT_NE(base->getTexture(), nullptr);
    // Different textures rule out that one picture was used for both.
    EXPECT_NE(knob->getTexture(), base->getTexture());
    EXPECT_TRUE(log.lines.empty());

    auto& input = director->getInputDispatcher();
    // The centre is at x = 140, so 210.1 is 70.1 away and just outside the radius, while 210 is
    // exactly 70 away and still counts.
    input.touchBegan(1, {210.1f, 100});
    EXPECT_FALSE(stick->getIsTouch());
    // A new touch id, because touch 1 is still down and was refused.
    input.touchBegan(2, {210, 100});
    EXPECT_TRUE(stick->getIsTouch());
    // 400 from the centre, far beyond the rim: the velocity is held at the radius of 70.
    input.touchMoved(2, {140, 500});
    EXPECT_EQ(stick->getVelocity(), 70.0f);
}

TEST_F(ContentHelpersTest, TheRockerStillSteersWithoutItsPictures) {
    // With no search paths and the root on the test data, the two pictures are not found.
    eng::FileUtils::getInstance().setSearchPaths({});
    eng::FileUtils::getInstance().setContentRoot(VANTOREL_TEST_DATA_DIR);
    eng::RefPtr<eng::Node> panel = eng::Node::create();
    scene->addChild(panel.get());
    eng::RefPtr<JoyStick> stick;
    UIUtils::loadRocker(panel.get(), stick, {140, 100});
    ASSERT_TRUE(stick);
    // A picture that did not load shows as a null knob, so code using the getter has to allow for
    // null.
    EXPECT_EQ(stick->getKnobSprite(), nullptr);
    // 10 from the centre, well within the radius: whether a touch is taken does not depend on the
    // pictures.
    director->getInputDispatcher().touchBegan(1, {150, 100});
    EXPECT_TRUE(stick->getIsTouch());
    stepFrames(2);  // no knob to glide
}

}  // namespace
}  // namespace vantorel
