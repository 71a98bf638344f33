// The game on the desktop played from a game controller only: SDL's virtual joystick, plugged
// in as a game controller, its stick and buttons moved as a player would. The window is SDL's
// dummy driver; the events go the whole way from SDL through the desktop, the virtual fingers
// and the focus to the screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "desktop/DesktopControls.h"
#include "desktop/DesktopFocus.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/PropNode.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Pad = eng::PadButton;

class DesktopControllerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        // A dummy window never has the focus, and SDL drops controller input without it.
        ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        eng::DesktopOptions options;
        options.audio = false;
        options.capFrames = false;
        options.clock = [t = 0.0]() mutable { return t += 1.0 / 60.0; };
        desktop = std::make_unique<eng::SdlDesktop>(options);
        desktop_controls::bind(desktop->virtualFingers());
        focus = std::make_unique<DesktopFocus>(desktop->virtualFingers(), [this] { ++quits; });
        desktop->addStepObserver(focus.get());
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(9);
        ASSERT_TRUE(desktop->launch(*application)) << desktop->error();
        pad = eng::sdl_events::plugVirtualPad();
        ASSERT_GE(pad, 0);
        steps(40);  // the controller is opened, the launch gift has grown in
    }
    void TearDown() override {
        if (pad >= 0)
            eng::sdl_events::unplugVirtualPad(pad);
        focus.reset();
        desktop.reset();
        AppTest::TearDown();
    }
    // Each step of the desktop is one 1/60 s step of the game.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            desktop->step();
    }
    // A button pressed and let go, then time for what it opened or closed.
    void tap(Pad button) {
        ASSERT_TRUE(eng::sdl_events::setVirtualPadButton(pad, button, true));
        steps(2);
        ASSERT_TRUE(eng::sdl_events::setVirtualPadButton(pad, button, false));
        steps(40);
    }
    std::vector<std::string> layers() const {
        std::vector<std::string> names = shownLayers();
        std::erase(names, "DesktopFocus");
        std::erase(names, "QuitPrompt");
        return names;
    }
    GameLayer* battle() const {
        return dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    }

    std::unique_ptr<eng::SdlDesktop> desktop;
    std::unique_ptr<DesktopFocus> focus;
    int pad = -1;
    int quits = 0;
};

TEST_F(DesktopControllerTest, AMenuRoundTripAndAFewSecondsOfAMatchFromTheControllerAlone) {
    // The menus: B declines the launch gift, the d-pad and A go to the shop, B comes back.
    EXPECT_EQ(focus->focusedName(), "btn_lingqu");
    tap(Pad::B);
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"}));
    EXPECT_EQ(focus->focusedName(), "btn_game_1");
    tap(Pad::DpadRight);
    tap(Pad::DpadUp);
    EXPECT_EQ(focus->focusedName(), "btn_shop");
    tap(Pad::A);
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer", "ShopLayer"}));
    tap(Pad::B);
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"}));

    // Rapid Fire, one notch down.
    tap(Pad::DpadDown);
    EXPECT_EQ(focus->focusedName(), "btn_game_2");
    tap(Pad::A);
    GameLayer* match = battle();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->getFireMode(), 2);

    // The prop choice: the d-pad walks the reels, X picks.
    EXPECT_EQ(focus->focusedName(), "img_prop");
    tap(Pad::DpadRight);
    tap(Pad::X);
    EXPECT_FALSE(match->getPropNode(0)->getIsChosen());
    EXPECT_TRUE(match->getPropNode(1)->getIsChosen());
    EXPECT_FALSE(UIUtils::seekNodeByName(match, "panel_prop")->isVisible());
    EXPECT_EQ(focus->focusedName(), "") << "the match is played, not focused";

    // Two seconds with the stick pushed right and A held: the archer walks east and shoots
    // volley after volley.
    ArcherSprite* archer = match->getPlayerArcher();
    ASSERT_NE(archer, nullptr);
    const float startX = archer->getPosition().x;
    ASSERT_TRUE(eng::sdl_events::setVirtualPadAxis(pad, eng::sdl_events::PadAxis::LeftX, 1.0f));
    ASSERT_TRUE(eng::sdl_events::setVirtualPadButton(pad, Pad::A, true));
    int volleys = 0;
    for (int i = 0; i < 120; ++i) {
        const float before = archer->getShootCooldown();
        steps(1);
        volleys += archer->getShootCooldown() > before ? 1 : 0;
    }
    ASSERT_TRUE(eng::sdl_events::setVirtualPadAxis(pad, eng::sdl_events::PadAxis::LeftX, 0.0f));
    ASSERT_TRUE(eng::sdl_events::setVirtualPadButton(pad, Pad::A, false));
    steps(2);
    EXPECT_GT(archer->getPosition().x, startX + 200.0f);
    EXPECT_GE(volleys, 4);

    // Start pauses on Continue; B is ignored while paused; A continues.
    tap(Pad::Start);
    EXPECT_TRUE(match->getIsPause());
    EXPECT_EQ(focus->focusedName(), "btn_pause_continue");
    tap(Pad::B);
    EXPECT_TRUE(match->getIsPause());
    tap(Pad::A);
    EXPECT_FALSE(match->getIsPause());

    // And back to the menu from the pause panel.
    tap(Pad::Start);
    for (int i = 0; i < 4 && focus->focusedName() != "btn_pause_main"; ++i)
        tap(Pad::DpadDown);
    ASSERT_EQ(focus->focusedName(), "btn_pause_main");
    tap(Pad::A);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_NE(SceneManager::getInstance()->findLayer("MainLayer"), nullptr);
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace vantorel::test
