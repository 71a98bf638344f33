#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/input/InputDispatcher.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;
using input_test::dispatcher;
using input_test::EventLog;
using Log = std::vector<std::string>;

using KeyDispatchTest = EngineTest;

TEST_F(KeyDispatchTest, BackReleaseReachesEveryKeyListenerTopMostFirst) {
    EventLog log;
    auto screen = Node::create();
    auto dialog = Node::create();
    scene->addChild(screen, 0);
    scene->addChild(dialog, 1);
    log.keyListenerOn(screen.get(), "screen");
    log.keyListenerOn(dialog.get(), "dialog");
    log.keyListenerOn(scene.get(), "scene");

    dispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(log.take(), (Log{"dialog released", "screen released", "scene released"}));
}

TEST_F(KeyDispatchTest, HandlersReceiveTheKeyForPressAndRelease) {
    auto listener = KeyListener::create();
    std::vector<std::pair<bool, KeyCode>> seen;
    listener->onPressed = [&](KeyCode code) { seen.emplace_back(true, code); };
    listener->onReleased = [&](KeyCode code) { seen.emplace_back(false, code); };
    dispatcher().addListener(listener, scene.get());

    dispatcher().keyPressed(KeyCode::Back);
    dispatcher().keyPressed(KeyCode::W);
    dispatcher().keyReleased(KeyCode::Back);
    dispatcher().keyReleased(KeyCode::W);
    input_test::pressAndRelease(KeyCode::F12);

    using Seen = std::vector<std::pair<bool, KeyCode>>;
    EXPECT_EQ(seen, (Seen{{true, KeyCode::Back},
                          {true, KeyCode::W},
                          {false, KeyCode::Back},
                          {false, KeyCode::W},
                          {true, KeyCode::F12},
                          {false, KeyCode::F12}}));
}

TEST_F(KeyDispatchTest, ReleaseOnlyListenerIgnoresPresses) {
    auto listener = KeyListener::create();
    int released = 0;
    listener->onReleased = [&](KeyCode) { ++released; };
    dispatcher().addListener(listener, scene.get());

    dispatcher().keyPressed(KeyCode::Back);
    EXPECT_EQ(released, 0);
    dispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(released, 1);
}

TEST_F(KeyDispatchTest, DisabledListenersAndListenersOfNodesNotRunningAreSkipped) {
    EventLog log;
    auto loose = Node::create();
    auto hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    log.keyListenerOn(loose.get(), "loose");
    log.keyListenerOn(hidden.get(), "hidden");
    auto disabled = log.keyListenerOn(scene.get(), "disabled");
    disabled->setEnabled(false);

    dispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(log.take(), (Log{"hidden released"}));
}

TEST_F(KeyDispatchTest, TouchesAndKeysAreSeparateStreams) {
    EventLog log;
    log.keyListenerOn(scene.get(), "keys");
    log.touchListenerOn(scene.get(), "touches");

    input_test::tap({10, 10});
    input_test::pressAndRelease(KeyCode::Enter);
    EXPECT_EQ(log.take(),
              (Log{"touches began 0", "touches ended 0", "keys pressed", "keys released"}));
}
