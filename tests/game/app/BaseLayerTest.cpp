/*
 * Checks how a BaseLayer is created and how touches reach it. RecordingLayer turns its creation
 * steps and touch callbacks into lines of text in a vector owned by the test, so their order can
 * be compared with one expected list; PlainLayer overrides nothing and shows what the base does by
 * itself. Touches go through the director's input dispatcher, and a layer has to be in the scene
 * to hear them.
 */
#include "app/BaseLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/View.h"
#include "tests/engine/EngineFixture.h"

namespace vantorel {
namespace {

// Writes down its creation steps and the touches it is given.
class RecordingLayer : public BaseLayer {
  public:
    static eng::RefPtr<RecordingLayer> create(std::vector<std::string>& log) {
        eng::RefPtr<RecordingLayer> layer(new RecordingLayer(log));
        // The constructor only stores the log; initData and initUI run inside createWith.
        return createWith(layer);
    }
    // The width goes through int because std::to_string on a float would give 960.000000 instead
    // of 960.
    void initData() override {
        log_.push_back("initData");
        // The size is already known when the derived steps run.
        log_.push_back("size " + std::to_string(static_cast<int>(getVisibleSize().width)));
    }
    void initUI() override { log_.push_back("initUI"); }
    bool onTouchBegan(const eng::Touch& touch) override {
        log_.push_back("began " + std::to_string(touch.getId()));
        return true;
    }
    void onTouchMoved(const eng::Touch& touch) override {
        log_.push_back("moved " + std::to_string(touch.getId()));
    }
    void onTouchEnded(const eng::Touch& touch) override {
        log_.push_back("ended " + std::to_string(touch.getId()));
    }

  private:
    explicit RecordingLayer(std::vector<std::string>& log) : log_(log) {}
    // Held by reference: the vector must outlive the layer, so the tests declare it first.
    std::vector<std::string>& log_;
};

class PlainLayer : public BaseLayer {
  public:
    static eng::RefPtr<PlainLayer> create() {
        return createWith(eng::RefPtr<PlainLayer>(new PlainLayer()));
    }
};

using Lines = std::vector<std::string>;

class BaseLayerTest : public EngineTest {
  protected:
    eng::InputDispatcher& input() { return director->getInputDispatcher(); }
};

TEST_F(BaseLayerTest, CreationRecordsTheVisibleSizeThenRunsInitDataThenInitUI) {
    // A stretched design: the whole 960 x 540 is visible whatever the window.
    eng::RefPtr<eng::View> view = eng::View::create("test", {1280, 800});
    view->setDesignResolutionSize(960, 540, eng::ResolutionPolicy::Stretch);
    director->setView(view.get());

    Lines log;
    eng::RefPtr<RecordingLayer> layer = RecordingLayer::create(log);
    ASSERT_TRUE(layer);
    EXPECT_EQ(log, (Lines{"initData", "size 960", "initUI"}));
    EXPECT_EQ(layer->getVisibleSize().width, 960.0f);
    EXPECT_EQ(layer->getVisibleSize().height, 540.0f);
    // Takes this test's view off the director before the local reference to it ends.
    director->setView(nullptr);
}

TEST_F(BaseLayerTest, TouchesReachTheLayersHandlersWithoutBeingSwallowed) {
    Lines log;
    eng::RefPtr<RecordingLayer> layer = RecordingLayer::create(log);
    scene->addChild(layer.get());
    // Creation has already logged three lines; dropping them leaves touches alone to compare.
    log.clear();

    // A listener beneath the layer still sees every touch that the layer takes.
    int below = 0;
    eng::RefPtr<eng::Node> under = eng::Node::create();
    scene->addChild(under.get(), -1);
    eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
    // Returning false declines the touch, so its move and end are not awaited here. The counter
    // rises once for touch 4 and once for touch 5, which gives 2.
    listener->onBegan = [&below](const eng::Touch&) {
        ++below;
        return false;
    };
    input().addListener(listener.get(), under.get());

    input().touchBegan(4, {100, 100});
    input().touchMoved(4, {120, 100});
    input().touchEnded(4, {120, 100});
    input().touchBegan(5, {300, 100});
    input().touchCancelled(5, {300, 100});  // a cancel ends the touch for the screen
    EXPECT_EQ(log, (Lines{"began 4", "moved 4", "ended 4", "began 5", "ended 5"}));
    EXPECT_EQ(below, 2);
}

TEST_F(BaseLayerTest, TheBaseTakesEveryTouchAndIgnoresIt) {
    eng::RefPtr<PlainLayer> layer = PlainLayer::create();
    ASSERT_TRUE(layer);
    scene->addChild(layer.get());
    // Called directly, because the dispatcher calls below do not show what the handler returned.
    EXPECT_TRUE(layer->onTouchBegan(eng::Touch(1, {10, 10})));
    input().touchBegan(1, {10, 10});
    input().touchEnded(1, {10, 10});
    layer->refush();

    // Removed from the scene, the layer hears no more touches.
    Lines log;
    eng::RefPtr<RecordingLayer> recording = RecordingLayer::create(log);
    scene->addChild(recording.get());
    recording->removeFromParent();
    // Clears the creation lines, so any line found afterwards could only come from touch 2.
    log.clear();
    input().touchBegan(2, {10, 10});
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace vantorel
