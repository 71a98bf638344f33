// The desktop loop on displays of different refresh rates plays a match at the same pace: ten
// seconds of real time are the same 600 steps, and the match stands in the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "desktop/DesktopControls.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "replay/StateHash.h"
#include "screens/GameLayer.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

struct Outcome {
    std::uint64_t hash = 0;
    float clock = 0.0f;
    eng::Vec2 player;
    std::uint64_t steps = 0;
};

class FixedStepMatchTest : public AppTest {
  protected:
    // A match with the stick held right from the first frame, for ten seconds of a display at
    // `hz`, on a clock of the test's own.
    Outcome playTenSeconds(double hz) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(31);
        eng::DesktopOptions options;
        options.audio = false;
        options.capFrames = false;
        options.clock = [t = 0.0, hz]() mutable { return t += 1.0 / hz; };
        auto desktop = std::make_unique<eng::SdlDesktop>(options);
        desktop_controls::bind(desktop->virtualFingers());
        EXPECT_TRUE(desktop->launch(*application)) << desktop->error();
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        eng::sdl_events::pushKey("D", true);
        // Turns at 0, 1/hz, ..., 10 s.
        const long turns = std::lround(10.0 * hz) + 1;
        for (long i = 0; i < turns; ++i)
            desktop->step();
        Outcome outcome;
        outcome.hash = currentStateHash();
        outcome.steps = desktop->stepsRun();
        if (auto* game =
                dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"))) {
            outcome.clock = game->getRemainingTime();
            outcome.player = game->getPlayerArcher()->getPosition();
        }
        desktop.reset();
        return outcome;
    }
};

TEST_F(FixedStepMatchTest, TenSecondsOfRealTimeAreTheSameMatchAtEveryRefreshRate) {
    std::map<double, Outcome> outcomes;
    for (double hz : {30.0, 60.0, 75.0, 144.0, 240.0}) {
        TearDown();
        SetUp();
        outcomes[hz] = playTenSeconds(hz);
    }
    const Outcome& reference = outcomes[60.0];
    EXPECT_NE(reference.hash, 0u) << "a match was on the screen";
    EXPECT_EQ(reference.steps, 601u);
    // 601 steps off a float clock, rounding and all.
    EXPECT_NEAR(reference.clock, 600.0f - 601.0f / 60.0f, 0.02f);
    EXPECT_GT(reference.player.x, 50.0f + 5.25f * 100) << "the held key walked the archer";
    for (const auto& [hz, outcome] : outcomes) {
        SCOPED_TRACE(hz);
        EXPECT_EQ(outcome.steps, reference.steps);
        EXPECT_EQ(outcome.clock, reference.clock);
        EXPECT_EQ(outcome.player.x, reference.player.x);
        EXPECT_EQ(outcome.hash, reference.hash);
    }
}

}  // namespace
}  // namespace vantorel::test
