// The desktop loop with SDL's dummy video driver: the window the application asks for, window
// events turned into touches and keys, the background, the frame time, screenshots, the
// overlay and fullscreen.
#include "engine/backends/sdl/SdlDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FixedStep.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontRasterizer.h"
#include "tests/engine/platform/PlatformTestSupport.h"

using namespace eng;

namespace {

constexpr Color4B kBackdrop{30, 60, 90, 255};

// What the game does, in small: asks for a 960 x 540 window, stretches the design over it,
// and stops its frame loop in the background. It writes down every touch and key it gets.
class TestApp : public Application {
  public:
    bool onLaunched() override {
        Director* director = Director::getInstance();
        RefPtr<View> view = director->createWindowView("Vantorel", Rect(0, 0, 960, 540), 1.0f);
        director->setView(view.get());
        view->setDesignResolutionSize(960, 540, ResolutionPolicy::Stretch);
        scene = Scene::create();
        RefPtr<ColorLayer> backdrop = ColorLayer::create(kBackdrop, 960, 540);
        scene->addChild(backdrop.get());
        touches = TouchListener::create();
        touches->onBegan = [this](const Touch& t) {
            note("began", t);
            return true;
        };
        touches->onMoved = [this](const Touch& t) { note("moved", t); };
        touches->onEnded = [this](const Touch& t) { note("ended", t); };
        touches->onCancelled = [this](const Touch& t) { note("cancelled", t); };
        keys = KeyListener::create();
        keys->onPressed = [this](KeyCode k) { seen.push_back("pressed " + name(k)); };
        keys->onReleased = [this](KeyCode k) { seen.push_back("released " + name(k)); };
        director->getInputDispatcher().addListener(touches.get(), backdrop.get());
        director->getInputDispatcher().addListener(keys.get(), backdrop.get());
        scene->schedule([this](float dt) { frameTimes.push_back(dt); }, "frame times");
        director->runScene(scene.get());
        return launches;
    }
    void onEnterBackground() override {
        ++backgrounds;
        Director::getInstance()->stopFrameLoop();
    }
    void onEnterForeground() override {
        ++foregrounds;
        Director::getInstance()->startFrameLoop();
    }

    static std::string name(KeyCode k) {
        switch (k) {
            case KeyCode::Back:
                return "Back";
            case KeyCode::Enter:
                return "Enter";
            case KeyCode::W:
                return "W";
            case KeyCode::Digit2:
                return "2";
            default:
                return "other";
        }
    }
    void note(const char* phase, const Touch& t) {
        seen.push_back(std::string(phase) + " " + std::to_string(t.getId()) + " " +
                       std::to_string(static_cast<int>(std::lround(t.getLocation().x))) + "," +
                       std::to_string(static_cast<int>(std::lround(t.getLocation().y))));
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    bool launches = true;
    int backgrounds = 0;
    int foregrounds = 0;
    std::vector<std::string> seen;
    std::vector<float> frameTimes;
    RefPtr<Scene> scene;
    RefPtr<TouchListener> touches;
    RefPtr<KeyListener> keys;
};

using Lines = std::vector<std::string>;

class SdlDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Run outside ctest too: never a real window.
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        // A dummy window never has the focus, and SDL drops controller input without it.
        ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        Director::destroyInstance();
        app = std::make_unique<TestApp>();
    }
    void TearDown() override {
        desktop.reset();
        app.reset();
        Director::destroyInstance();
    }

    SdlDesktop& start(DesktopOptions options = quick()) {
        desktop = std::make_unique<SdlDesktop>(std::move(options));
        EXPECT_TRUE(desktop->launch(*app)) << desktop->error();
        return *desktop;
    }
    // A display at 60 Hz on a clock of its own: each turn of the loop is one step.
    static DesktopOptions quick() {
        DesktopOptions options;
        options.audio = false;
        options.capFrames = false;
        options.clock = [t = 0.0]() mutable { return t += 1.0 / 60.0; };
        return options;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            desktop->step();
    }
    Color4B windowPixel(int x, int y) {
        Image image;
        EXPECT_TRUE(desktop->renderer()->readPixels(image));
        const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<TestApp> app;
    std::unique_ptr<SdlDesktop> desktop;
    test::TempDir tmp;
};

TEST_F(SdlDesktopTest, TheGameGetsTheWindowItAsksForAndFramesAreDrawnIntoIt) {
    SdlDesktop& d = start();
    SdlWindowView* window = d.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitle(), "Vantorel");
    EXPECT_EQ(window->getFrameSize(), Size(960, 540));
    EXPECT_EQ(Director::getInstance()->getView(), window);
    ASSERT_NE(d.renderer(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRenderer(), d.renderer());
    EXPECT_FALSE(window->isFullscreen());

    steps(3);
    EXPECT_EQ(d.framesDrawn(), 3u);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
    const Color4B middle = windowPixel(480, 270);
    EXPECT_EQ(middle.r, kBackdrop.r);
    EXPECT_EQ(middle.g, kBackdrop.g);
    EXPECT_EQ(middle.b, kBackdrop.b);

    d.shutdown();
    EXPECT_EQ(Director::getInstance()->getView(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);
}

TEST_F(SdlDesktopTest, ARefusedLaunchEndsTheRunWithOne) {
    app->launches = false;
    desktop = std::make_unique<SdlDesktop>(quick());
    EXPECT_EQ(desktop->run(*app), 1);
    EXPECT_NE(desktop->error(), "");
    EXPECT_EQ(Director::getInstance()->getView(), nullptr) << "the window is let go";
}

TEST_F(SdlDesktopTest, ARunEndsAfterItsFramesOrWhenTheWindowCloses) {
    DesktopOptions five = quick();
    five.frames = 5;
    desktop = std::make_unique<SdlDesktop>(five);
    EXPECT_EQ(desktop->run(*app), 0);
    EXPECT_EQ(desktop->framesDrawn(), 5u);

    Director::destroyInstance();
    app = std::make_unique<TestApp>();
    SdlDesktop& d = start();
    EXPECT_TRUE(d.step());
    ASSERT_TRUE(sdl_events::pushWindow(sdl_events::Window::Close));
    EXPECT_FALSE(d.step());
    EXPECT_FALSE(d.step());
}

TEST_F(SdlDesktopTest, TheMouseAndTouchFingersBecomeTouchesInDesignPoints) {
    SdlDesktop& d = start();
    // Half the size: design points are twice the window's coordinates.
    ASSERT_TRUE(sdl_events::pushWindow(sdl_events::Window::Resized, {480, 270}));
    d.step();
    ASSERT_EQ(d.window()->getFrameSize(), Size(480, 270));

    sdl_events::pushMouseButton({48, 27}, true);
    sdl_events::pushMouseMotion({240, 135});
    sdl_events::pushMouseButton({100, 100}, true, 3);  // the right button is no finger
    sdl_events::pushMouseButton({240, 135}, false);
    sdl_events::pushMouseMotion({10, 10});  // after the release: nothing
    d.step();
    EXPECT_EQ(app->take(), (Lines{"began 0 96,486", "moved 0 480,270", "ended 0 480,270"}));

    sdl_events::pushFinger(7, {0.25f, 0.5f}, true);
    sdl_events::pushFingerMotion(7, {0.5f, 0.0f});
    sdl_events::pushFinger(7, {0.5f, 0.0f}, false);
    d.step();
    EXPECT_EQ(app->take(), (Lines{"began 7 240,270", "moved 7 480,540", "ended 7 480,540"}));
}

TEST_F(SdlDesktopTest, EscapeTheBackKeyAndAControllersStartAndBAreTheGamesBackKey) {
    SdlDesktop& d = start();
    sdl_events::pushKey("Escape", true);
    sdl_events::pushKey("Escape", false);
    sdl_events::pushKey("AC Back", true);
    sdl_events::pushKey("AC Back", false);
    sdl_events::pushKey("W", true);
    sdl_events::pushKey("2", false);
    d.step();
    EXPECT_EQ(app->take(), (Lines{"pressed Back", "released Back", "pressed Back", "released Back",
                                  "pressed W", "released 2"}));

    const int pad = sdl_events::plugVirtualPad();
    ASSERT_GE(pad, 0);
    d.step();  // the controller is opened
    ASSERT_TRUE(sdl_events::setVirtualPadButton(pad, PadButton::Start, true));
    d.step();
    ASSERT_TRUE(sdl_events::setVirtualPadButton(pad, PadButton::Start, false));
    d.step();
    ASSERT_TRUE(sdl_events::setVirtualPadButton(pad, PadButton::B, true));
    d.step();
    ASSERT_TRUE(sdl_events::setVirtualPadButton(pad, PadButton::B, false));
    d.step();
    EXPECT_EQ(app->take(),
              (Lines{"pressed Back", "released Back", "pressed Back", "released Back"}));
    EXPECT_TRUE(sdl_events::unplugVirtualPad(pad));
    d.step();
}

TEST_F(SdlDesktopTest, CtrlQQuitsWithoutReachingTheGameButQAloneDoesNothing) {
    SdlDesktop& d = start();
    sdl_events::pushKey("Q", true);
    sdl_events::pushKey("Q", false);
    EXPECT_TRUE(d.step());
    sdl_events::pushKey("Q", true, false, true);
    EXPECT_FALSE(d.step());
    EXPECT_EQ(app->take(), Lines{});
}

TEST_F(SdlDesktopTest, BackFromTheBackgroundNeedsTheWindowRestoredAndFocused) {
    SdlDesktop& d = start();
    steps(2);
    sdl_events::pushWindow(sdl_events::Window::FocusLost);
    sdl_events::pushWindow(sdl_events::Window::Minimized);
    d.step();
    ASSERT_TRUE(d.isInBackground());
    sdl_events::pushWindow(sdl_events::Window::Restored);
    steps(2);
    EXPECT_TRUE(d.isInBackground()) << "restored, but another window still has the focus";
    sdl_events::pushWindow(sdl_events::Window::FocusGained);
    d.step();
    EXPECT_FALSE(d.isInBackground());
    EXPECT_EQ(app->backgrounds, 1);
    EXPECT_EQ(app->foregrounds, 1);
}

TEST_F(SdlDesktopTest, KeysAndAHotPluggedControllerPressTheBoundFingers) {
    SdlDesktop& d = start();
    VirtualFingers& fingers = d.virtualFingers();
    const int stick = fingers.addStickFinger(
        [] {
            return std::optional<Vec2>(Vec2{140, 100});
        },
        70);
    fingers.bindKeyDirection(KeyCode::W, stick, {0, 1});
    fingers.bindPadStick(PadStick::Left, stick);
    const int shoot = fingers.addHoldFinger([] { return std::optional<Vec2>(Vec2{850, 90}); });
    fingers.bindPadButton(PadButton::A, shoot);
    fingers.bindPadButton(PadButton::RightTrigger, shoot);
    const std::string stickId = std::to_string(fingers.touchIdOf(stick));
    const std::string shootId = std::to_string(fingers.touchIdOf(shoot));

    sdl_events::pushKey("W", true);
    sdl_events::pushKey("W", false);
    d.step();
    Lines seen = app->take();
    EXPECT_EQ(seen,
              (Lines{"pressed W", "began " + stickId + " 140,100", "moved " + stickId + " 140,170",
                     "released W", "ended " + stickId + " 140,170"}));

    const int pad = sdl_events::plugVirtualPad();
    ASSERT_GE(pad, 0);
    d.step();
    // Pushed fully right: the finger reaches the stick's whole radius.
    sdl_events::setVirtualPadAxis(pad, sdl_events::PadAxis::LeftX, 1.0f);
    sdl_events::setVirtualPadButton(pad, PadButton::A, true);
    d.step();
    seen = app->take();
    // A held finger reports its small move before every step, as a real one on a screen does.
    EXPECT_EQ(seen, (Lines{"began " + stickId + " 140,100", "moved " + stickId + " 210,100",
                           "began " + shootId + " 850,90", "moved " + shootId + " 850,90"}));
    // A slight rest off centre counts as centred; the trigger holds the shot on its own.
    sdl_events::setVirtualPadAxis(pad, sdl_events::PadAxis::LeftX, 0.1f);
    sdl_events::setVirtualPadAxis(pad, sdl_events::PadAxis::RightTrigger, 0.9f);
    sdl_events::setVirtualPadButton(pad, PadButton::A, false);
    d.step();
    EXPECT_EQ(app->take(),
              (Lines{"ended " + stickId + " 210,100", "moved " + shootId + " 850,90"}));
    EXPECT_TRUE(fingers.isDown(shoot));
    // Unplugged while the trigger is held: the finger is let go.
    ASSERT_TRUE(sdl_events::unplugVirtualPad(pad));
    d.step();
    EXPECT_EQ(app->take(), (Lines{"ended " + shootId + " 850,90"}));
}

TEST_F(SdlDesktopTest, HidingTheWindowSendsTheGameToTheBackgroundUntilItIsBack) {
    // Minimising the window, switching to another window and the system sending the app away
    // all do the same.
    enum class Away { Minimised, Unfocused, BySystem };
    for (Away how : {Away::Minimised, Away::Unfocused, Away::BySystem}) {
        SCOPED_TRACE(static_cast<int>(how));
        const auto goAway = [how] {
            if (how == Away::BySystem)
                sdl_events::pushBackground(true);
            else
                sdl_events::pushWindow(how == Away::Minimised ? sdl_events::Window::Minimized
                                                              : sdl_events::Window::FocusLost);
        };
        const auto comeBack = [how] {
            if (how == Away::BySystem)
                sdl_events::pushBackground(false);
            else
                sdl_events::pushWindow(how == Away::Minimised ? sdl_events::Window::Restored
                                                              : sdl_events::Window::FocusGained);
        };
        Director::destroyInstance();
        app = std::make_unique<TestApp>();
        auto recorder = std::make_unique<RecordingAudioEngine>();
        RecordingAudioEngine* audio = recorder.get();
        setAudioEngine(std::move(recorder));
        SdlDesktop& d = start();
        audio->playBackgroundMusic("bgm.mp3", true);
        steps(2);
        sdl_events::pushMouseButton({100, 100}, true);
        d.step();
        app->take();

        goAway();
        d.step();
        EXPECT_TRUE(d.isInBackground());
        EXPECT_EQ(app->backgrounds, 1);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "paused while hidden";
        EXPECT_EQ(app->take(), (Lines{"cancelled 0 100,440"})) << "the held finger is let go";
        const std::uint64_t frames = d.framesDrawn();
        const std::size_t stepsBefore = app->frameTimes.size();
        sdl_events::pushKey("Escape", true);
        steps(3);
        EXPECT_EQ(d.framesDrawn(), frames) << "no frames while hidden";
        EXPECT_EQ(app->take(), Lines{}) << "no keys while hidden";

        comeBack();
        d.step();
        EXPECT_FALSE(d.isInBackground());
        EXPECT_EQ(app->foregrounds, 1);
        EXPECT_EQ(app->backgrounds, 1);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(d.framesDrawn(), frames + 1);
        // Back again: the time spent hidden is not caught up.
        EXPECT_EQ(app->frameTimes.size(), stepsBefore + 1);

        desktop.reset();
        setAudioEngine(nullptr);
    }
}

// The game advances by fixed 1/60 s steps, as many as the real time since the last turn asks
// for: a slow display runs several per frame, a fast one runs none in some frames, and a stall
// is caught up by at most a few.
TEST_F(SdlDesktopTest, RealTimeBecomesFixedStepsWhateverTheDisplayRate) {
    struct Case {
        double hz;
        std::size_t turns;
    };
    // Turns at 0, 1/hz, ..., 10 s.
    for (const Case c :
         {Case{30, 301}, Case{60, 601}, Case{75, 751}, Case{144, 1441}, Case{240, 2401}}) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz");
        TearDown();
        SetUp();
        DesktopOptions options = quick();
        options.clock = [t = 0.0, c]() mutable { return t += 1.0 / c.hz; };
        SdlDesktop& d = start(options);
        steps(static_cast<int>(c.turns));
        EXPECT_EQ(d.framesDrawn(), c.turns);
        // The first turn steps once, so the game moves from the first frame; ten seconds of
        // real time follow it.
        EXPECT_EQ(d.stepsRun(), 601u);
        ASSERT_FALSE(app->frameTimes.empty());
        for (float dt : app->frameTimes)
            ASSERT_EQ(dt, kFixedStep);
    }
}

TEST_F(SdlDesktopTest, AStallIsCaughtUpByAFewStepsAtMost) {
    double now = 0.0;
    DesktopOptions options = quick();
    options.clock = [&now] { return now; };
    SdlDesktop& d = start(options);
    d.step();
    EXPECT_EQ(d.stepsRun(), 1u);
    now += 2.0;  // a two-second stall
    d.step();
    EXPECT_EQ(d.stepsRun(), 1u + SdlDesktop::kMaxStepsPerFrame);
    now += 1.0 / 60.0;
    d.step();
    EXPECT_EQ(d.stepsRun(), 2u + SdlDesktop::kMaxStepsPerFrame) << "no debt left behind";
}

TEST_F(SdlDesktopTest, PlaybackKeysPauseStepAndChangeTheSpeedWithoutReachingTheGame) {
    DesktopOptions options = quick();
    options.playbackControls = true;
    options.liveInput = false;
    SdlDesktop& d = start(options);
    steps(2);
    const std::uint64_t before = d.stepsRun();
    sdl_events::pushKey("Space", true);
    sdl_events::pushKey("Space", false);
    steps(3);
    EXPECT_TRUE(d.isPlaybackPaused());
    EXPECT_EQ(d.stepsRun(), before);
    sdl_events::pushKey("Right", true);
    sdl_events::pushKey("Right", false);
    d.step();
    EXPECT_EQ(d.stepsRun(), before + 1) << "Right steps one frame while paused";
    sdl_events::pushKey("Space", true);
    sdl_events::pushKey("Space", false);
    sdl_events::pushKey("=", true);
    d.step();
    EXPECT_DOUBLE_EQ(d.playbackSpeed(), 2.0);
    steps(2);
    EXPECT_EQ(d.stepsRun(), before + 1 + 3 * 2) << "two steps a turn at double speed";
    sdl_events::pushKey("-", true);
    sdl_events::pushKey("-", true);
    d.step();
    EXPECT_DOUBLE_EQ(d.playbackSpeed(), 0.5);
    sdl_events::pushMouseButton({100, 100}, true);
    sdl_events::pushKey("W", true);
    d.step();
    EXPECT_EQ(app->take(), Lines{}) << "the player's input does not reach a replay";
}

TEST_F(SdlDesktopTest, AReplayShowsItsBarAndHoldsItsLastFrameUntilAKey) {
    installSdlFontRasterizer();
    DesktopOptions options = quick();
    options.playbackControls = true;
    options.liveInput = false;
    options.bannerTitle = "REPLAY";
    SdlDesktop& d = start(options);
    steps(2);
    EXPECT_EQ(d.bannerText().rfind("REPLAY   1x   playing   0:00", 0), 0u) << d.bannerText();
    EXPECT_NE(windowPixel(480, 530).b, kBackdrop.b) << "the bar is at the bottom middle";
    sdl_events::pushKey("Space", true);
    sdl_events::pushKey("=", true);
    d.step();
    EXPECT_EQ(d.bannerText(), "REPLAY   2x   paused   0:00");

    d.holdEnd("replay ended - press a key");
    const std::uint64_t held = d.stepsRun();
    sdl_events::pushKey("Space", true);  // resumes the playback, which has nothing more
    EXPECT_FALSE(d.step()) << "a key ends the held end";
    EXPECT_EQ(d.stepsRun(), held);
    setFontRasterizer(nullptr);
}

TEST_F(SdlDesktopTest, AHeldEndRunsNoStepsAndKeepsItsWindowUntilAClick) {
    DesktopOptions options = quick();
    options.bannerTitle = "AUTOPLAY";
    SdlDesktop& d = start(options);
    steps(2);
    d.holdEnd("autoplay ended");
    const std::uint64_t held = d.stepsRun();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(d.step());
    EXPECT_EQ(d.stepsRun(), held);
    EXPECT_NE(d.bannerText().find("autoplay ended"), std::string::npos) << d.bannerText();
    app->take();
    sdl_events::pushMouseButton({100, 100}, true);
    EXPECT_FALSE(d.step());
    EXPECT_EQ(app->take(), Lines{}) << "the closing click is not the game's";
}

TEST_F(SdlDesktopTest, F12SavesTheFrameAsAPngAndF3ShowsTheFrameTimes) {
    installSdlImageDecoder();
    installSdlFontRasterizer();
    DesktopOptions options = quick();
    options.screenshotFolder = tmp / "shots";
    SdlDesktop& d = start(options);
    d.step();
    sdl_events::pushKey("F12", true);
    sdl_events::pushKey("F12", false);
    d.step();
    const std::string path = d.lastScreenshotPath();
    ASSERT_NE(path, "");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::absolute(tmp / "shots"));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    Image shot;
    std::string error;
    ASSERT_TRUE(decodeImage(bytes, shot, error)) << error;
    EXPECT_EQ(shot.width, 960);
    EXPECT_EQ(shot.height, 540);
    const std::size_t middle = (270u * 960u + 480u) * 4u;
    EXPECT_EQ(shot.pixels[middle], kBackdrop.r);
    EXPECT_EQ(shot.pixels[middle + 2], kBackdrop.b);
    // The window says so for a moment, and the picture does not hold the notice.
    EXPECT_EQ(d.noticeText(),
              "Screenshot saved: " + std::filesystem::path(path).filename().string());
    EXPECT_EQ(shot.pixels[(80u * 960u + 480u) * 4u + 2], kBackdrop.b);
    d.step();
    EXPECT_NE(windowPixel(480, 80).b, kBackdrop.b) << "the notice is at the top middle";

    Director* director = Director::getInstance();
    EXPECT_FALSE(director->isStatsOverlayVisible());
    sdl_events::pushKey("F3", true);
    d.step();
    EXPECT_TRUE(director->isStatsOverlayVisible());
    // Enough frames for a reading.
    for (int i = 0; i < 5000 && d.framesPerSecond() == 0.0f; ++i)
        d.step();
    d.step();
    EXPECT_GT(d.framesPerSecond(), 0.0f);
    EXPECT_GT(d.frameTimeP99(), 0.0f);
    EXPECT_NE(d.overlayText().find("fps"), std::string::npos) << d.overlayText();
    EXPECT_NE(d.overlayText().find("p99"), std::string::npos) << d.overlayText();
    // At the bottom middle, clear of the corners where the game has its controls.
    EXPECT_NE(windowPixel(480, 532).b, kBackdrop.b) << "the overlay is at the bottom middle";
    for (const auto& [x, y] : {std::pair{12, 12}, {948, 12}, {12, 528}, {948, 528}, {480, 270}})
        EXPECT_EQ(windowPixel(x, y).b, kBackdrop.b) << x << ", " << y;

    sdl_events::pushKey("F3", true);
    d.step();
    EXPECT_FALSE(director->isStatsOverlayVisible());
    EXPECT_EQ(windowPixel(480, 532).b, kBackdrop.b);
    setFontRasterizer(nullptr);
}

TEST_F(SdlDesktopTest, AScreenshotTheProfileCannotTakeGoesToTheCurrentFolder) {
    test::writeFile(tmp / "blocker", "a file where the folder would be");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    DesktopOptions options = quick();
    options.screenshotFolder = tmp / "blocker/shots";
    SdlDesktop& d = start(options);
    sdl_events::pushKey("F12", true);
    d.step();
    std::filesystem::current_path(before);
    ASSERT_NE(d.lastScreenshotPath(), "");
    EXPECT_EQ(std::filesystem::path(d.lastScreenshotPath()).parent_path(),
              std::filesystem::path(tmp.path()));
    EXPECT_TRUE(std::filesystem::exists(d.lastScreenshotPath()));
}

TEST(SdlWindowFirstSizeTest, TheLargestWholeMultipleOfTheDesignThatFits) {
    const Size design{960, 540};
    const struct {
        Size usable;
        Size expected;
    } cases[] = {
        {{1280, 720}, {960, 540}},    {{1920, 1050}, {960, 540}},   {{1920, 1080}, {1920, 1080}},
        {{2560, 1400}, {1920, 1080}}, {{3840, 2110}, {2880, 1620}}, {{800, 600}, {960, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
        EXPECT_EQ(SdlWindowView::firstSize(design, c.usable), c.expected);
    }
}

TEST_F(SdlDesktopTest, TheWindowOpensWhereItWasAndNeverSmallerThanTheMinimum) {
    DesktopOptions options = quick();
    options.window = WindowPlace{40, 30, 1100, 620};
    SdlDesktop& d = start(options);
    EXPECT_EQ(d.window()->getWindowSize(), Size(1100, 620));
    EXPECT_EQ(d.window()->getMinimumSize(),
              Size(SdlWindowView::kMinimumWidth, SdlWindowView::kMinimumHeight));
    // Fullscreen and back: the place out of fullscreen is the one kept.
    d.window()->setFullscreen(true);
    EXPECT_EQ(d.window()->windowedPlace().width, 1100);
    d.window()->setFullscreen(false);

    desktop.reset();
    Director::destroyInstance();
    app = std::make_unique<TestApp>();
    options = quick();
    options.window = WindowPlace{0, 0, 200, 100};  // a hand-edited size below the minimum
    SdlDesktop& small = start(options);
    EXPECT_GE(small.window()->getWindowSize().width, SdlWindowView::kMinimumWidth);
    EXPECT_GE(small.window()->getWindowSize().height, SdlWindowView::kMinimumHeight);
}

TEST_F(SdlDesktopTest, KeptProportionsLeaveBarsThatTheGameDoesNotDrawOn) {
    SdlDesktop& d = start();
    // Something of the game's reaching far past the design canvas.
    RefPtr<ColorLayer> wide = ColorLayer::create(Color4B{200, 20, 20, 255}, 3000, 3000);
    wide->setPosition(-1000, -1000);
    Director::getInstance()->getRunningScene()->addChild(wide.get(), -10);
    d.window()->resize({1200, 540});
    d.setKeepProportions(true);
    steps(2);
    const Size frame = d.window()->getFrameSize();
    ASSERT_GT(frame.width, 1000.0f) << "the window became wider than the design";
    EXPECT_NE(windowPixel(10, 270).r, 200) << "a bar at the left, not the game";
    d.setKeepProportions(false);
    steps(2);
    EXPECT_EQ(windowPixel(10, 270).b, kBackdrop.b) << "stretched, the design fills the window";
}

TEST_F(SdlDesktopTest, F11AndAltEnterSwitchFullscreenWithoutAnEnterKey) {
    SdlDesktop& d = start();
    sdl_events::pushKey("F11", true);
    sdl_events::pushKey("F11", false);
    d.step();
    EXPECT_TRUE(d.window()->isFullscreen());
    sdl_events::pushKey("Return", true, true);
    sdl_events::pushKey("Return", false, true);
    d.step();
    EXPECT_FALSE(d.window()->isFullscreen());
    EXPECT_EQ(app->take(), Lines{});
    sdl_events::pushKey("Return", true);
    d.step();
    EXPECT_EQ(app->take(), (Lines{"pressed Enter"}));

    DesktopOptions fullscreen = quick();
    fullscreen.fullscreen = true;
    desktop.reset();
    Director::destroyInstance();
    app = std::make_unique<TestApp>();
    EXPECT_TRUE(start(fullscreen).window()->isFullscreen());
}

}  // namespace
