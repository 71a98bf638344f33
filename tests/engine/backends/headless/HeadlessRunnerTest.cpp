#include "engine/backends/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/StepObserver.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {
// Launches like a game does: view, design resolution, frame interval, first scene; stops and
// restarts the frame loop around the background.
class CountingApp : public Application {
  public:
    bool onLaunched() override {
        Director* director = Director::getInstance();
        if (!director->getView())
            director->setView(director->createWindowView("Test", {0, 0, 1280, 720}, 1.0f).get());
        director->getView()->setDesignResolutionSize(960, 540, ResolutionPolicy::Stretch);
        director->setFrameInterval(1.0 / 60.0);
        auto scene = Scene::create();
        scene->schedule(
            [this](float dt) {
                elapsed += dt;
                ++frames;
            },
            "count");
        director->runScene(scene.get());
        return true;
    }
    void onEnterBackground() override { Director::getInstance()->stopFrameLoop(); }
    void onEnterForeground() override { Director::getInstance()->startFrameLoop(); }
    void configureSurface(SurfaceAttributes& a) override { surfaceAsked = a.depth == 24; }

    bool surfaceAsked = false;
    int frames = 0;
    double elapsed = 0;
};

class HeadlessRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
};
}  // namespace

TEST_F(HeadlessRunnerTest, LaunchesStepsAndPausesInTheBackground) {
    CountingApp app;
    HeadlessRunner runner(app);
    ASSERT_TRUE(runner.launch());
    EXPECT_TRUE(app.surfaceAsked);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(960, 540));

    runner.stepSeconds(1.0);
    EXPECT_EQ(app.frames, 60);
    EXPECT_NEAR(app.elapsed, 1.0, 1e-4);

    runner.enterBackground();
    EXPECT_FALSE(runner.stepFrame());
    runner.stepFrames(30);
    EXPECT_EQ(app.frames, 60);
    runner.enterForeground();
    runner.stepFrames(2);
    EXPECT_EQ(app.frames, 62);
}

// Observers see each step from both sides, with the director's count, and none while the loop
// is stopped.
TEST_F(HeadlessRunnerTest, StepObserversRunAroundEveryStepInTheOrderAdded) {
    struct Noting : StepObserver {
        Noting(std::vector<std::string>& log, std::string name, const CountingApp& app)
            : log(log), name(std::move(name)), app(app) {}
        void beforeStep(std::uint64_t step) override {
            log.push_back(name + " before " + std::to_string(step) + " at " +
                          std::to_string(app.frames));
        }
        void afterStep(std::uint64_t step) override {
            log.push_back(name + " after " + std::to_string(step) + " at " +
                          std::to_string(app.frames));
        }
        std::vector<std::string>& log;
        std::string name;
        const CountingApp& app;
    };
    CountingApp app;
    HeadlessRunner runner(app);
    ASSERT_TRUE(runner.launch());
    std::vector<std::string> log;
    Noting first(log, "a", app);
    Noting second(log, "b", app);
    runner.addStepObserver(&first);
    runner.addStepObserver(&second);
    runner.addStepObserver(&first);
    runner.stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a before 0 at 0", "b before 0 at 0", "a after 1 at 1",
                                             "b after 1 at 1"}));
    log.clear();
    runner.enterBackground();
    runner.stepFrame();
    EXPECT_TRUE(log.empty());
    runner.enterForeground();
    runner.removeStepObserver(&first);
    runner.stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b before 1 at 1", "b after 2 at 2"}));
}

TEST(ViewTest, StretchFillsBothDirectionsAndMapsPixelsToDesignPoints) {
    auto view = View::create("v", {1920, 1200});
    view->setDesignResolutionSize(960, 540, ResolutionPolicy::Stretch);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1200.0f / 540.0f);
    EXPECT_EQ(view->getVisibleSize(), Size(960, 540));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
    // Top-left pixel is the design's top-left corner; y flips.
    Vec2 p = view->framePointToDesign({0, 0});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 540);
    p = view->framePointToDesign({1920, 1200});
    EXPECT_FLOAT_EQ(p.x, 960);
    EXPECT_FLOAT_EQ(p.y, 0);
}

TEST(ViewTest, UniformPoliciesKeepTheAspect) {
    auto view = View::create("v", {1920, 1200});
    view->setDesignResolutionSize(960, 540, ResolutionPolicy::Letterbox);
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
    EXPECT_EQ(view->getVisibleSize(), Size(960, 540));
    view->setDesignResolutionSize(960, 540, ResolutionPolicy::Crop);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1200.0f / 540.0f);
    EXPECT_LT(view->getVisibleSize().width, 960.0f);
    EXPECT_FLOAT_EQ(view->getVisibleSize().height, 540.0f);
}
