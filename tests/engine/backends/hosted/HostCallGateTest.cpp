#include "engine/backends/hosted/HostCallGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/backends/hosted/HostedRunner.h"
#include "engine/input/KeyListener.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// A game whose back key can call back through the gate from inside its own handler, as a host
// does when the game asks it for something and it answers by calling in again.
class KeyApp : public Application {
  public:
    bool onLaunched() override {
        Director* director = Director::getInstance();
        director->getView()->setDesignResolutionSize(960, 540, ResolutionPolicy::Stretch);
        auto scene = Scene::create();
        scene->schedule([this](float) { ++frames; }, "frames");
        auto keys = KeyListener::create();
        keys->onReleased = [this](KeyCode) {
            const int n = ++backKeys;
            events.push_back("back " + std::to_string(n));
            if (onBack)
                onBack(n);
            events.push_back("end of back " + std::to_string(n));
        };
        director->getInputDispatcher().addListener(keys, scene.get());
        director->runScene(scene.get());
        return true;
    }

    void onEnterBackground() override {}
    void onEnterForeground() override {}

    std::function<void(int)> onBack;
    int backKeys = 0;
    int frames = 0;
    std::vector<std::string> events;
};

HostCall callOf(HostCall::Kind kind, double seconds = 0.0) {
    HostCall call;
    call.kind = kind;
    call.seconds = seconds;
    return call;
}

class HostCallGateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::destroyInstance();
        setLogSink([this](LogPriority, std::string_view tag, std::string_view text) {
            log.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        Director::destroyInstance();
    }

    KeyApp app;
    HostedRunner runner{app};
    HostCallGate gate;
    std::vector<std::string> log;
};

TEST_F(HostCallGateTest, ACallFromInsideACallRunsAfterItInOrder) {
    ASSERT_TRUE(gate.launch(runner, {960, 540}, "launch"));
    app.onBack = [this](int n) {
        if (n == 1) {  // the host, asked from inside the first key, sends two more at once
            gate.submit(callOf(HostCall::Kind::BackKey), "back");
            gate.submit(callOf(HostCall::Kind::Frame, 1.0 / 60.0), "frame");
            EXPECT_EQ(app.frames, 0) << "nothing ran inside the first key's reaction";
        }
    };
    gate.submit(callOf(HostCall::Kind::BackKey), "back");
    EXPECT_EQ(app.events,
              (std::vector<std::string>{"back 1", "end of back 1", "back 2", "end of back 2"}));
    EXPECT_EQ(app.frames, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(HostCallGateTest, AHostThatKeepsCallingBackIsCutOff) {
    ASSERT_TRUE(gate.launch(runner, {960, 540}, "launch"));
    app.onBack = [this](int) { gate.submit(callOf(HostCall::Kind::BackKey), "back"); };
    gate.submit(callOf(HostCall::Kind::BackKey), "back");
    // The first, the ones that waited, then every further one dropped with a line.
    EXPECT_EQ(app.backKeys, 1 + static_cast<int>(HostCallGate::kMaxWaiting));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "HostedRunner: back refused: too many calls from inside another call");
}

TEST_F(HostCallGateTest, OnlyTheThreadThatLaunchedReachesTheGame) {
    ASSERT_TRUE(gate.launch(runner, {960, 540}, "launch"));
    bool launchedThere = true;
    bool startAdmitted = true;
    std::thread other([&] {
        gate.submit(callOf(HostCall::Kind::Frame, 1.0), "nativeFrame");
        gate.submit(callOf(HostCall::Kind::BackKey), "nativeBackKey");
        launchedThere = gate.launch(runner, {100, 100}, "nativeLaunch");
        startAdmitted = gate.admitsThisThread("nativeStart");
    });
    other.join();
    EXPECT_FALSE(launchedThere);
    EXPECT_FALSE(startAdmitted);
    EXPECT_EQ(app.frames, 0);
    EXPECT_EQ(app.backKeys, 0);
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), Size(960, 540));
    const std::string why = " refused: the game belongs to the thread that launched it";
    EXPECT_EQ(log, (std::vector<std::string>{
                       "HostedRunner: nativeFrame" + why, "HostedRunner: nativeBackKey" + why,
                       "HostedRunner: nativeLaunch" + why, "HostedRunner: nativeStart" + why}));

    gate.submit(callOf(HostCall::Kind::Frame, 1.0 / 60.0), "nativeFrame");
    EXPECT_EQ(app.frames, 1) << "the owner still gets through";
}

TEST_F(HostCallGateTest, BeforeALaunchCallsDoNothingAndSayNothing) {
    gate.submit(callOf(HostCall::Kind::Frame, 1.0), "nativeFrame");
    gate.submit(callOf(HostCall::Kind::BackKey), "nativeBackKey");
    EXPECT_TRUE(gate.admitsThisThread("nativeStart"));
    EXPECT_EQ(app.frames, 0);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace eng
