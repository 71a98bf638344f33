#include "engine/backends/hosted/HostedRunner.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FixedStep.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {
// Launches as a game does on a phone: the host's view is already there, only the design
// resolution is set. Writes down every frame's time and every touch and key it gets.
class HostedApp : public Application {
  public:
    explicit HostedApp(bool accepts = true) : accepts_(accepts) {}

    bool onLaunched() override {
        ++launches;
        Director* director = Director::getInstance();
        director->getView()->setDesignResolutionSize(960, 540, ResolutionPolicy::Stretch);
        auto scene = Scene::create();
        scene->schedule([this](float dt) { frameTimes.push_back(dt); }, "frames");
        auto touches = TouchListener::create();
        touches->onBegan = [this](const Touch& t) {
            write("began", t);
            return true;
        };
        touches->onMoved = [this](const Touch& t) { write("moved", t); };
        touches->onEnded = [this](const Touch& t) { write("ended", t); };
        touches->onCancelled = [this](const Touch& t) { write("cancelled", t); };
        director->getInputDispatcher().addListener(touches, scene.get());
        auto keys = KeyListener::create();
        keys->onPressed = [this](KeyCode code) { events.push_back(keyName(code) + " pressed"); };
        keys->onReleased = [this](KeyCode code) { events.push_back(keyName(code) + " released"); };
        director->getInputDispatcher().addListener(keys, scene.get());
        director->runScene(scene.get());
        return accepts_;
    }
    void onEnterBackground() override {
        events.push_back("background");
        Director::getInstance()->stopFrameLoop();
    }
    void onEnterForeground() override {
        events.push_back("foreground");
        Director::getInstance()->startFrameLoop();
    }
    void configureSurface(SurfaceAttributes& attributes) override {
        surfaceAsked = attributes.stencil == 8;
    }

    int launches = 0;
    bool surfaceAsked = false;
    std::vector<float> frameTimes;
    std::vector<std::string> events;

  private:
    static std::string keyName(KeyCode code) { return code == KeyCode::Back ? "back" : "other"; }
    void write(const char* phase, const Touch& t) {
        const Vec2 at = t.getLocation();
        events.push_back(std::string(phase) + " " + std::to_string(t.getId()) + " at " +
                         std::to_string(static_cast<int>(at.x)) + "," +
                         std::to_string(static_cast<int>(at.y)));
    }
    bool accepts_;
};

// Writes down each frame it is asked to draw and the surface it was drawn on.
class SurfaceLog : public SurfaceRenderer {
  public:
    void beginFrame(const View&, int width, int height) override {
        frames.push_back(std::to_string(width) + "x" + std::to_string(height));
    }
    void endFrame() override { frames.back() += " done"; }
    void fillRect(const AffineTransform&, Size, Color4B) override {}
    void drawQuad(const Texture&, const TexturedQuad&) override {}
    void drawQuads(const Texture&, std::span<const TexturedQuad>) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}

    std::vector<std::string> frames;
};

class HostedRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
};
}  // namespace

TEST_F(HostedRunnerTest, LaunchesOnceOnTheHostsSurface) {
    HostedApp app;
    HostedRunner runner(app);
    ASSERT_TRUE(runner.launch({1920, 1080}));
    EXPECT_TRUE(runner.launch({1920, 1080}));  // the same surface again changes nothing
    EXPECT_EQ(app.launches, 1);
    EXPECT_TRUE(app.surfaceAsked);
    const View* view = Director::getInstance()->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(1920, 1080));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(960, 540));

    // Real time becomes fixed steps: a frame of a 120 Hz screen is half a step, a slow one is
    // three, a clock that went backwards gives none, and a long stall is cut to four.
    const struct {
        double seconds;
        std::size_t steps;
    } frames[] = {{1.0 / 120, 0},
                  {1.0 / 120, 1},
                  {0.05, 3},
                  {-1.0, 0},
                  {2.0, 4},
                  {1e30, 4},
                  {std::numeric_limits<double>::quiet_NaN(), 0}};
    std::size_t total = 0;
    for (const auto& frame : frames) {
        runner.frame(frame.seconds);
        total += frame.steps;
        EXPECT_EQ(app.frameTimes.size(), total) << "after a frame of " << frame.seconds << " s";
    }
    for (float dt : app.frameTimes)
        EXPECT_FLOAT_EQ(dt, kFixedStep);
}

TEST_F(HostedRunnerTest, TouchesArriveInDesignPointsAndTheBackKeyGoesDownAndUp) {
    HostedApp app;
    HostedRunner runner(app);
    ASSERT_TRUE(runner.launch({1920, 1080}));
    // Surface pixels, origin top left, are twice the design points, origin bottom left.
    runner.touchBegan(3, {480, 270});
    runner.touchMoved(3, {1920, 0});
    runner.touchEnded(3, {0, 1080});
    runner.backKey();
    EXPECT_EQ(app.events,
              (std::vector<std::string>{"began 3 at 240,405", "moved 3 at 960,540",
                                        "ended 3 at 0,0", "back pressed", "back released"}));
}

TEST_F(HostedRunnerTest, ASecondLaunchAtAnotherSizeIsASurfaceChange) {
    HostedApp app;
    HostedRunner runner(app);
    ASSERT_TRUE(runner.launch({1920, 1080}));
    EXPECT_TRUE(runner.launch({1280, 720}));  // the phone turned or the window was resized
    EXPECT_EQ(app.launches, 1) << "a surface change does not launch the game again";
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), Size(1280, 720));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(960, 540));
    // The same pixel lands where the new surface puts it.
    runner.touchBegan(2, {640, 360});
    runner.touchEnded(2, {1280, 0});
    EXPECT_EQ(app.events, (std::vector<std::string>{"began 2 at 480,270", "ended 2 at 960,540"}));
}

TEST_F(HostedRunnerTest, EachFrameIsDrawnOnTheSurfaceAsItIsNow) {
    HostedApp app;
    HostedRunner runner(app);
    SurfaceLog surface;
    ASSERT_TRUE(runner.launch({1920, 1080}));
    runner.setRenderer(&surface);
    runner.frame(kFixedStep);
    runner.launch({1080, 1920});  // turned
    runner.frame(kFixedStep);
    runner.enterBackground();
    runner.frame(kFixedStep);  // nothing is drawn in the background
    EXPECT_EQ(surface.frames, (std::vector<std::string>{"1920x1080 done", "1080x1920 done"}));
    runner.setRenderer(nullptr);
}

TEST_F(HostedRunnerTest, TheBackgroundCancelsHeldFingersAndHoldsTheFrames) {
    HostedApp app;
    HostedRunner runner(app);
    ASSERT_TRUE(runner.launch({960, 540}));
    runner.touchBegan(1, {100, 440});
    runner.enterBackground();
    runner.frame(kFixedStep);
    runner.touchEnded(1, {100, 440});  // the finger was already let go of
    runner.frame(30.0);                // the host's clock ran on in the background
    runner.enterForeground();
    runner.frame(kFixedStep);
    EXPECT_EQ(app.events, (std::vector<std::string>{"began 1 at 100,100", "cancelled 1 at 100,100",
                                                    "background", "foreground"}));
    EXPECT_EQ(app.frameTimes.size(), 1u);  // nothing stepped in the background, nothing caught up
}

TEST_F(HostedRunnerTest, NothingReachesAGameThatIsNotLaunched) {
    for (const bool launchRefused : {false, true}) {
        SCOPED_TRACE(launchRefused ? "launch refused" : "before the launch");
        Director::destroyInstance();
        HostedApp app(/*accepts=*/false);
        HostedRunner runner(app);
        if (launchRefused) {
            EXPECT_FALSE(runner.launch({960, 540}));
        }
        runner.frame(kFixedStep);
        runner.touchBegan(0, {10, 10});
        runner.touchEnded(0, {10, 10});
        runner.backKey();
        runner.enterBackground();
        runner.enterForeground();
        EXPECT_FALSE(runner.isLaunched());
        EXPECT_TRUE(app.frameTimes.empty());
        EXPECT_TRUE(app.events.empty());
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    }
}
