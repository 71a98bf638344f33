#include "UiTestSupport.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/engine/ContentFixture.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace eng;
using input_test::dispatcher;
using Entries = std::vector<std::string>;

namespace {

// A 40 x 20 button centred at (100, 100) covers x 80..120, y 90..110.
class WidgetTouchTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        writePng("btn/up.png", 40, 20);
        writePng("btn/down.png", 40, 20);
        writePng("btn/wide.png", 60, 30);
    }

    // Without a parent the button goes straight into the scene. The log sets both the touch and
    // the click handler, so a test that sets its own replaces the log's entries of that kind.
    RefPtr<Button> addButton(const std::string& name, Vec2 position, Node* parent = nullptr) {
        RefPtr<Button> button = Button::create("btn/up.png", "btn/down.png");
        button->setPosition(position);
        (parent ? parent : scene.get())->addChild(button);
        log.watch(*button, name);
        return button;
    }

    // The texture the last frame drew its only quad with.
    const Texture* drawnTexture() {
        // Null unless the frame made exactly one call, so a test that uses this may have one drawn
        // widget in the scene and no more.
        RecordingRenderer renderer;
        scene->render(renderer);
        return renderer.calls().size() == 1 ? renderer.calls()[0].texture : nullptr;
    }

    ui_test::HandlerLog log;
};

TEST_F(WidgetTouchTest, ClickFiresOnlyForATouchThatBeganAndEndedInside) {
    addButton("btn", {100, 100});
    struct Case {
        const char* what;
        Vec2 down, up;
        bool cancel;
        Entries expected;
    };
    // The edges belong to the button: 80, 90 and 120, 110 are hits, while 121 and 79.5 are misses.
    // A touch that began outside is not picked up later, even if it ends on the button.
    const Case cases[] = {
        {"inside to inside",
         {100, 100},
         {110, 105},
         false,
         {"btn began", "btn moved", "btn ended", "btn click"}},
        {"corner to opposite corner, edges count",
         {80, 90},
         {120, 110},
         false,
         {"btn began", "btn moved", "btn ended", "btn click"}},
        {"inside to outside: lifting away cancels",
         {100, 100},
         {121, 100},
         false,
         {"btn began", "btn moved", "btn cancelled"}},
        {"outside to inside", {79.5f, 100}, {100, 100}, false, {}},
        {"inside, then cancelled by the system",
         {100, 100},
         {100, 100},
         true,
         {"btn began", "btn moved", "btn cancelled"}},
    };
    // One button serves all the cases in turn, so each also shows that the one before left no
    // touch behind. A move is sent even where down and up are the same point, hence "btn moved" in
    // the last case.
    for (const Case& c : cases) {
        dispatcher().touchBegan(0, c.down);
        dispatcher().touchMoved(0, c.up);
        if (c.cancel)
            dispatcher().touchCancelled(0, c.up);
        else
            dispatcher().touchEnded(0, c.up);
        EXPECT_EQ(log.take(), c.expected) << c.what;
    }
}

TEST_F(WidgetTouchTest, AFireOnReleaseButtonShootsOnlyWhenLiftedOnIt) {
    RefPtr<Button> button = addButton("btn", {100, 100});
    int shots = 0;
    button->setTouchHandler([&](Widget*, TouchPhase phase) {
        if (phase == TouchPhase::Ended)
            ++shots;
    });
    // Lifting the finger away from the button sends Cancelled instead of Ended, so a handler that
    // shoots on Ended needs no position check of its own.
    input_test::drag({100, 100}, {200, 100});
    EXPECT_EQ(shots, 0);
    input_test::drag({100, 100}, {115, 95});
    EXPECT_EQ(shots, 1);
}

TEST_F(WidgetTouchTest, HiddenDetachedOrDisabledWidgetsLetTouchesThrough) {
    input_test::EventLog below;
    below.touchListenerOn(scene.get(), "below", true, true);
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    RefPtr<Button> button = addButton("btn", {100, 100}, holder.get());
    RefPtr<ImageView> card = ImageView::create("btn/up.png");
    card->setPosition(100, 100);
    scene->addChild(card);
    log.watch(*card, "card");

    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the button is hidden", [&] { button->setVisible(false); }},
        {"its parent is hidden", [&] { holder->setVisible(false); }},
        {"it left the scene", [&] { holder->removeFromParent(); }},
        {"its touch is off", [&] { button->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        // The card's touch is off by default, so it lets the tap through as well.
        input_test::tap({100, 100});
        EXPECT_EQ(log.take(), Entries{}) << c.what;
        EXPECT_EQ(below.take(), (Entries{"below began 0", "below ended 0"})) << c.what;
        // Back to a button that takes touches, to prove each case alone turns it off.
        button->setVisible(true);
        holder->setVisible(true);
        if (!holder->getParent())
            scene->addChild(holder);
        button->setTouchEnabled(true);
        input_test::tap({100, 100});
        EXPECT_EQ(log.take(), (Entries{"btn began", "btn ended", "btn click"})) << c.what;
        EXPECT_EQ(below.take(), Entries{}) << c.what;
    }

    button->setTouchEnabled(false);
    card->setTouchEnabled(true);
    input_test::tap({100, 100});
    EXPECT_EQ(log.take(), (Entries{"card began", "card ended", "card click"}));
}

TEST_F(WidgetTouchTest, TopMostOfOverlappingButtonsTakesTheTouch) {
    RefPtr<Button> first = addButton("first", {100, 100});
    RefPtr<Button> second = addButton("second", {110, 100});  // added later, so on top
    // The first button covers x 80..120 and the second 90..130, so 105 lies on both and 85 on the
    // first alone.
    input_test::tap({105, 100});
    EXPECT_EQ(log.take(), (Entries{"second began", "second ended", "second click"}));
    // Where only the lower one lies, it gets the touch.
    input_test::tap({85, 100});
    EXPECT_EQ(log.take(), (Entries{"first began", "first ended", "first click"}));

    // A higher z order beats the order of adding, for touches as it does for drawing.
    first->setLocalZOrder(1);
    input_test::tap({105, 100});
    EXPECT_EQ(log.take(), (Entries{"first began", "first ended", "first click"}));

    // The first button now lets the touch pass on, and both follow it. Each phase goes to the
    // upper button before the lower one, and the upper one's click comes before the lower one's
    // end.
    first->setSwallowTouches(false);
    input_test::tap({105, 100});
    EXPECT_EQ(log.take(), (Entries{"first began", "second began", "first ended", "first click",
                                   "second ended", "second click"}));
}

TEST_F(WidgetTouchTest, HitTestFollowsTheWorldTransform) {
    RefPtr<Node> holder = Node::create();
    holder->setPosition(200, 0);
    holder->setScale(2);
    scene->addChild(holder);
    // The 40 x 20 button at (100, 100) of a parent scaled 2 at (200, 0) covers x 360..440,
    // y 180..220 on the canvas.
    addButton("btn", {100, 100}, holder.get());
    input_test::tap({100, 100});
    EXPECT_EQ(log.take(), Entries{});
    input_test::tap({439, 219});
    EXPECT_EQ(log.take(), (Entries{"btn began", "btn ended", "btn click"}));
}

TEST_F(WidgetTouchTest, AWidgetFollowsOneFingerAtATime) {
    input_test::EventLog below;
    below.touchListenerOn(scene.get(), "below", true, true);
    addButton("btn", {100, 100});
    dispatcher().touchBegan(0, {100, 100});
    dispatcher().touchBegan(1, {105, 100});
    dispatcher().touchEnded(1, {105, 100});
    EXPECT_EQ(log.take(), Entries{"btn began"});
    EXPECT_EQ(below.take(), (Entries{"below began 1", "below ended 1"}));
    dispatcher().touchEnded(0, {100, 100});
    EXPECT_EQ(log.take(), (Entries{"btn ended", "btn click"}));
}

TEST_F(WidgetTouchTest, PressedPictureShowsWhileTheFingerIsDownInside) {
    RefPtr<Button> button = addButton("btn", {100, 100});
    Texture* up = TextureCache::getInstance().getTexture("btn/up.png").get();
    Texture* down = TextureCache::getInstance().getTexture("btn/down.png").get();

    EXPECT_EQ(drawnTexture(), up);
    dispatcher().touchBegan(0, {100, 100});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(drawnTexture(), down);
    dispatcher().touchMoved(0, {200, 100});
    EXPECT_EQ(drawnTexture(), up) << "the finger slid off";
    dispatcher().touchMoved(0, {101, 101});
    EXPECT_EQ(drawnTexture(), down) << "and back on";
    dispatcher().touchEnded(0, {101, 101});
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(drawnTexture(), up);

    // A press that is cancelled lets go of the pressed picture too.
    dispatcher().touchBegan(0, {100, 100});
    dispatcher().touchCancelled(0, {100, 100});
    EXPECT_EQ(drawnTexture(), up);
}

TEST_F(WidgetTouchTest, LoadNormalTextureReplacesThePictureAndTheSize) {
    RefPtr<Button> button = addButton("btn", {100, 100});
    // The button keeps its centre at (100, 100), so at 60 x 30 it covers x 70..130 and y 85..115.
    // The tap below at (129, 114) is outside the old area in both directions.
    button->loadNormalTexture("btn/wide.png");
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    EXPECT_EQ(drawnTexture(), TextureCache::getInstance().getTexture("btn/wide.png").get());
    // The wider button (x 70..130) is hit where the old one was not.
    input_test::tap({129, 114});
    EXPECT_EQ(log.take(), (Entries{"btn began", "btn ended", "btn click"}));

    // A picture that can't be found replaces the old one all the same: the error is logged and no
    // texture is drawn, rather than the previous picture staying on.
    button->loadNormalTexture("btn/gone.png");
    EXPECT_TRUE(loggedAbout("btn/gone.png: image not found"));
    EXPECT_EQ(drawnTexture(), nullptr);
}

TEST_F(WidgetTouchTest, HandlersMayRemoveTheirOwnWidget) {
    RefPtr<Node> dialog = Node::create();
    scene->addChild(dialog);
    Button* close = addButton("close", {100, 100}, dialog.get()).get();
    int clicks = 0;
    close->setClickHandler([&](Widget* sender) {
        ++clicks;
        EXPECT_EQ(sender, close);
        dialog->removeFromParent();
        dialog = nullptr;  // the last reference to the dialog and its button
    });
    input_test::tap({100, 100});
    EXPECT_EQ(clicks, 1);
    input_test::tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
