#include "engine/ui/ScrollView.h"

#include "UiTestSupport.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/ui/ImageView.h"
#include "tests/engine/ContentFixture.h"
#include "tests/engine/input/InputTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;
using input_test::dispatcher;
using Entries = std::vector<std::string>;

namespace {

// A strip like the shop's: a 200 x 100 window at (50, 50) onto 500 x 100 of five 100 x 100
// cards side by side. Unscrolled, card i covers canvas x 50 + 100 i .. 150 + 100 i.
class ScrollViewTest : public ContentTest {
  protected:
    // The base fixture is set up first, since the card picture and the scene used below belong to
    // it. The pictures are anchored at their lower left corner so that card i starts at exactly
    // 100 i in the container.
    void SetUp() override {
        ContentTest::SetUp();
        writePng("img/card.png", 100, 100);
        view = ScrollView::create({200, 100});
        view->setPosition(50, 50);
        view->setInnerContainerSize({500, 100});
        scene->addChild(view);
        for (int i = 0; i < 5; ++i) {
            RefPtr<ImageView> card = ImageView::create("img/card.png");
            card->setAnchorPoint({0, 0});
            card->setPosition(100.0f * i, 0);
            card->setTouchEnabled(true);
            // A card that swallowed its touch would keep it from the strip, and a drag begun on a
            // card could not scroll.
            card->setSwallowTouches(false);
            log.watch(*card, "card" + std::to_string(i));
            view->addChild(card);
            cards.push_back(card);
        }
    }

    // 0 when unscrolled and negative as the content moves left; -300 shows the last two cards.
    float containerX() const { return view->getInnerContainer()->getPositionX(); }

    RefPtr<ScrollView> view;
    std::vector<RefPtr<ImageView>> cards;
    ui_test::HandlerLog log;
};

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer) {
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 5u);
    // Seen as a plain Node, the view has a single child of its own, the container; the cards count
    // as the container's children. Clearing the view must therefore empty the container and leave
    // it in place.
    ASSERT_EQ(static_cast<Node*>(view.get())->getChildrenCount(), 1u);
    EXPECT_EQ(cards[2]->getParent(), view->getInnerContainer());
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(static_cast<Node*>(view.get())->getChildrenCount(), 1u) << "the container stays";
}

TEST_F(ScrollViewTest, JumpToPercentPlacesTheContainerBetweenItsEnds) {
    // The position is percent of the way from 0 to -300, so 50 gives -150. Percents below 0 or
    // above 100 stop at the nearer end.
    for (auto [percent, x] : {std::pair{0.0f, 0.0f},
                              {50.0f, -150.0f},
                              {100.0f, -300.0f},
                              {-20.0f, 0.0f},
                              {130.0f, -300.0f}}) {
        view->jumpToPercentHorizontal(percent);
        EXPECT_EQ(containerX(), x) << percent;
        EXPECT_EQ(view->getInnerContainer()->getPositionY(), 0.0f) << percent;
    }
    // Resizing keeps the position, clamped to the new ends.
    view->setInnerContainerSize({300, 100});
    // The last jump left the container at -300. With a width of 300 the right end is 200 - 300 =
    // -100, so the old position is pulled back to it.
    EXPECT_EQ(containerX(), -100.0f);
    view->setInnerContainerSize({150, 100});
    EXPECT_EQ(containerX(), 0.0f) << "a container narrower than the view does not scroll";
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAndStopsAtTheEnds) {
    input_test::drag({150, 100}, {50, 130});
    EXPECT_EQ(containerX(), -100.0f) << "left by the finger's 100; vertical moves ignored";
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), 0.0f);

    input_test::drag({200, 100}, {-800, 100});
    EXPECT_EQ(containerX(), -300.0f) << "clamped at the right end";
    // Past the end and back: the content follows the finger from where it stopped.
    dispatcher().touchBegan(0, {60, 100});
    // The container starts this touch at -300 and the finger moves 180 to the right, giving -120.
    // The distance counts from where the finger went down, so the part spent on reaching the drag
    // threshold is not lost.
    dispatcher().touchMoved(0, {240, 100});
    EXPECT_EQ(containerX(), -120.0f);
    dispatcher().touchMoved(0, {1000, 100});
    EXPECT_EQ(containerX(), 0.0f) << "clamped at the left end";
    dispatcher().touchEnded(0, {1000, 100});
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, TapsAndSmallWigglesOnACardStillClickIt) {
    input_test::tap({160, 100});
    EXPECT_EQ(log.take(), (Entries{"card1 began", "card1 ended", "card1 click"}));

    dispatcher().touchBegan(0, {160, 100});
    // A move of exactly the threshold is still a tap. The 3 units upward make the straight
    // distance slightly longer, yet a horizontal strip does not start a drag for them.
    dispatcher().touchMoved(0, {160 + ScrollView::kDragThreshold, 103});
    dispatcher().touchEnded(0, {160 + ScrollView::kDragThreshold, 103});
    EXPECT_EQ(log.take(), (Entries{"card1 began", "card1 moved", "card1 ended", "card1 click"}));
    EXPECT_EQ(containerX(), 0.0f) << "the wiggle did not scroll";
}

TEST_F(ScrollViewTest, ADragOverACardCancelsTheCardsTouch) {
    dispatcher().touchBegan(0, {160, 100});
    dispatcher().touchMoved(0, {155, 100});
    EXPECT_FALSE(view->isDragging());
    // Ten units from the start is past the threshold, where five were not. The card still hears
    // this move, which is why the log has two moved entries for three moves, followed by the
    // cancel.
    dispatcher().touchMoved(0, {150, 100});
    EXPECT_TRUE(view->isDragging());
    dispatcher().touchMoved(0, {110, 100});
    dispatcher().touchEnded(0, {110, 100});
    EXPECT_EQ(log.take(), (Entries{"card1 began", "card1 moved", "card1 moved", "card1 cancelled"}))
        << "no end and no click once the strip took the touch";
    EXPECT_EQ(containerX(), -50.0f);

    // Cards take the next touch as usual, where the scrolled strip now puts them: card 2 covers
    // canvas x 200..300, where card 1 lay before.
    input_test::tap({160, 100});
    input_test::tap({210, 100});
    EXPECT_EQ(log.take(), (Entries{"card1 began", "card1 ended", "card1 click", "card2 began",
                                   "card2 ended", "card2 click"}));
}

TEST_F(ScrollViewTest, OnlyThePartOfACardInsideTheWindowIsTouched) {
    view->jumpToPercentHorizontal(50);  // card 1 now covers canvas x 0..100, the window 50..250
    // x 25 lies on card 1 but left of the window, which begins at 50, so neither the card nor the
    // strip reacts.
    input_test::tap({25, 100});
    EXPECT_EQ(log.take(), Entries{});
    EXPECT_EQ(containerX(), -150.0f);
    input_test::tap({75, 100});
    EXPECT_EQ(log.take(), (Entries{"card1 began", "card1 ended", "card1 click"}));
}

TEST_F(ScrollViewTest, ClipsItsChildrenToTheWindowOnTheCanvas) {
    RecordingRenderer renderer;
    scene->render(renderer);
    const auto& calls = renderer.calls();
    // One push, five cards and one pop. Cards 2 to 4 lie outside the window when unscrolled, yet
    // they are drawn as well; the clip is what hides them.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front().kind, RecordingRenderer::Kind::PushClip);
    EXPECT_EQ(calls.front().clip, Rect(50, 50, 200, 100));
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(calls[i].kind, RecordingRenderer::Kind::Quad) << i;
    EXPECT_EQ(calls.back().kind, RecordingRenderer::Kind::PopClip);
}

TEST_F(ScrollViewTest, VerticalViewsStartAtTheTopAndScrollDown) {
    RefPtr<ScrollView> list = ScrollView::create({100, 100}, ScrollView::Direction::Vertical);
    list->setInnerContainerSize({100, 400});
    scene->addChild(list);
    Node* inner = list->getInnerContainer();
    // y grows upward, so the top of the 400 high container meets the top of the 100 high view at
    // 100 - 400 = -300. Percent 0 is this top and 100 is y 0.
    EXPECT_EQ(inner->getPosition(), Vec2(0, -300)) << "the container's top at the view's top";
    list->jumpToPercentVertical(100);
    EXPECT_EQ(inner->getPosition(), Vec2(0, 0));
    list->jumpToPercentVertical(0);
    // The finger goes down at y 20, below the fixture's strip, which starts at y 50, so this list
    // gets the touch. Moving up by 60 takes the container from -300 to -240.
    input_test::drag({50, 20}, {50, 80});
    EXPECT_EQ(inner->getPosition(), Vec2(0, -240)) << "pushed up by the finger";
}

TEST_F(ScrollViewTest, DraggingAndDrawingAllocateNothingOnceWarm) {
    // The log's strings would allocate; only the widgets are measured.
    for (auto& card : cards)
        card->setTouchHandler(nullptr);
    RecordingRenderer renderer;
    auto frame = [&](float x) {
        dispatcher().touchMoved(0, {x, 100});
        renderer.clear();
        scene->render(renderer);
    };
    dispatcher().touchBegan(0, {240, 100});
    // These two frames come before the count so that one-time work stays out of it: the first
    // moves 40 units, which starts the drag and cancels the card's touch, and the renderer's list
    // grows to its size. The same renderer is then cleared and reused, since a new one would
    // allocate in each frame.
    frame(200);
    frame(190);
    std::size_t before = alloc_counter::allocationCount();
    for (int i = 0; i < 20; ++i)
        frame(180.0f - static_cast<float>(i));
    EXPECT_EQ(alloc_counter::allocationCount(), before);
    dispatcher().touchEnded(0, {160, 100});
}

}  // namespace
