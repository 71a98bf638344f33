// The menus from a keyboard: the focus on the dialog or screen on top, arrows that move it,
// Enter that presses it through the touch path, Escape as the host's back key outside a match
// and the quit prompt; in a match Escape stays the game's.
#include "desktop/DesktopFocus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/GameApplication.h"
#include "desktop/DesktopControls.h"
#include "desktop/QuitPrompt.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/input/InputObserver.h"
#include "engine/input/VirtualFingers.h"
#include "engine/ui/ScrollView.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

class DesktopFocusTest : public AppTest {
  protected:
    void launch() {
        desktop_controls::bind(fingers);
        // Before the launch, as on the desktop: the game tells this host about its exit dialog.
        focus = std::make_unique<DesktopFocus>(fingers, [this] { ++quits; });
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(5);
        runner = std::make_unique<eng::HeadlessRunner>(*application);
        ASSERT_TRUE(runner->launch());
        settle();
    }
    void TearDown() override {
        focus.reset();
        runner.reset();
        AppTest::TearDown();
    }
    // Long enough for a dialog to open or close (0.2 s each way, and the close's delay).
    void settle() {
        stepFrames(40);
        focus->refresh();
    }
    eng::InputDispatcher& input() { return eng::Director::getInstance()->getInputDispatcher(); }
    // A key pressed and let go, reaching the game and the fingers as the desktop sends it.
    bool press(eng::KeyCode code) {
        input().keyPressed(code);
        const bool taken = fingers.keyChanged(code, true, input());
        input().keyReleased(code);
        fingers.keyChanged(code, false, input());
        settle();
        return taken;
    }
    // The game's layers, without the desktop's focus frame and quit prompt.
    static std::vector<std::string> layers() {
        std::vector<std::string> names = shownLayers();
        std::erase(names, "DesktopFocus");
        std::erase(names, "QuitPrompt");
        return names;
    }
    eng::Vec2 centre(const std::string& name) {
        eng::Node* node = UIUtils::seekNodeByName(MainScene::getRootScene(), name);
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Walks the focus toward a button with the arrow keys, the longer way first.
    bool walkTo(const std::string& name) {
        for (int moves = 0; moves < 12 && focus->focusedName() != name; ++moves) {
            const eng::Vec2 to = centre(name) - centre(focus->focusedName());
            eng::KeyCode key = std::fabs(to.x) > std::fabs(to.y)
                                   ? (to.x > 0 ? eng::KeyCode::Right : eng::KeyCode::Left)
                                   : (to.y > 0 ? eng::KeyCode::Up : eng::KeyCode::Down);
            press(key);
        }
        return focus->focusedName() == name;
    }

    std::unique_ptr<eng::HeadlessRunner> runner;
    eng::VirtualFingers fingers;
    std::unique_ptr<DesktopFocus> focus;
    int quits = 0;
};

TEST_F(DesktopFocusTest, TheMenusWorkFromTheKeyboardAndEscapeActsAsTheHost) {
    launch();
    EXPECT_EQ(focus->focusedName(), "btn_lingqu") << "the launch gift opens on Claim";
    EXPECT_TRUE(press(eng::KeyCode::Back));
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"})) << "Escape declined it";
    EXPECT_EQ(focus->focusedName(), "btn_game_1");

    // To the shop with the arrows and Enter, and back with Escape.
    ASSERT_TRUE(walkTo("btn_shop"));
    EXPECT_TRUE(press(eng::KeyCode::Enter));
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer", "ShopLayer"}));
    EXPECT_NE(focus->focusedName(), "") << "the shop's own buttons have the focus";
    EXPECT_TRUE(press(eng::KeyCode::Back));
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"}));

    // The help panel: opened with Enter, closed with Escape.
    ASSERT_TRUE(walkTo("btn_help"));
    press(eng::KeyCode::Enter);
    EXPECT_TRUE(UIUtils::seekNodeByName(MainScene::getRootScene(), "panel_help")->isVisible());
    EXPECT_EQ(focus->focusedName(), "btn_help_back");
    press(eng::KeyCode::Back);
    EXPECT_FALSE(UIUtils::seekNodeByName(MainScene::getRootScene(), "panel_help")->isVisible());

    // Nothing open: the desktop's own exit dialog, which Escape closes and Enter confirms.
    EXPECT_TRUE(press(eng::KeyCode::Back));
    EXPECT_TRUE(focus->isQuitPromptShown());
    EXPECT_EQ(focus->focusedName(), "btn_quit_yes");
    press(eng::KeyCode::Back);
    EXPECT_FALSE(focus->isQuitPromptShown());
    EXPECT_EQ(quits, 0);
    // The mouse on the prompt: nothing reaches the menu below; "Keep playing" closes it.
    press(eng::KeyCode::Back);
    ASSERT_TRUE(focus->isQuitPromptShown());
    EXPECT_TRUE(fingers.pointerPressed(centre("btn_game_1")));
    EXPECT_EQ(input().getTouchCount(), 0u);
    EXPECT_TRUE(focus->isQuitPromptShown());
    EXPECT_TRUE(fingers.pointerPressed(centre(QuitPrompt::kNo)));
    EXPECT_FALSE(focus->isQuitPromptShown());
    EXPECT_FALSE(fingers.pointerPressed(centre("btn_game_1"))) << "hidden, it claims nothing";
    EXPECT_EQ(quits, 0);

    press(eng::KeyCode::Back);
    press(eng::KeyCode::Enter);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"})) << "no touch reached the game";
}

TEST_F(DesktopFocusTest, TheWheelAndTheArrowsScrollTheShopsStrip) {
    launch();
    press(eng::KeyCode::Back);  // the launch gift
    ASSERT_TRUE(walkTo("btn_shop"));
    press(eng::KeyCode::Enter);
    auto* strip = dynamic_cast<eng::ScrollView*>(UIUtils::seekNodeByName(
        SceneManager::getInstance()->findLayer("ShopLayer"), "scrollView_shop"));
    ASSERT_NE(strip, nullptr);
    // The wheel drags the strip with a finger through the game's input, so a recording of
    // the run holds the scroll as well.
    struct Seen : eng::InputObserver {
        void touchInjected(eng::TouchPhase, int, eng::Vec2) override { ++touches; }
        void allTouchesCancelled() override {}
        void keyInjected(eng::KeyCode, bool) override {}
        int touches = 0;
    } seen;
    input().setObserver(&seen);
    const eng::Vec2 over = centre("scrollView_shop");
    EXPECT_TRUE(fingers.wheelTurned(over, {0, -1}));
    input().setObserver(nullptr);
    EXPECT_GE(seen.touches, 3);
    const float scrolled = strip->getScrollOffset().x;
    EXPECT_GT(scrolled, 0.0f) << "a notch toward the player shows the cards further right";
    fingers.wheelTurned(over, {0, 1});
    EXPECT_EQ(strip->getScrollOffset().x, 0.0f);
    fingers.wheelTurned({5, 5}, {0, -1});
    EXPECT_EQ(strip->getScrollOffset().x, 0.0f) << "not over the strip";
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer", "ShopLayer"}))
        << "scrolling chose no card";

    // Right, again and again: the focus walks along the cards and the strip follows it.
    for (int i = 0; i < 12; ++i)
        press(eng::KeyCode::Right);
    EXPECT_GT(strip->getScrollOffset().x, 0.0f);
}

TEST_F(DesktopFocusTest, InAMatchEscapeIsTheGamesAndThePausePanelOpensOnContinue) {
    launch();
    press(eng::KeyCode::Back);  // the launch gift
    ASSERT_TRUE(walkTo("btn_game_1"));
    press(eng::KeyCode::Enter);
    auto* battle = dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    ASSERT_NE(battle, nullptr);
    battle->showProp(false);
    focus->refresh();
    EXPECT_EQ(focus->focusedName(), "") << "a running match has no focus";
    EXPECT_TRUE(fingers.keyChanged(eng::KeyCode::Right, true, input()));
    EXPECT_EQ(input().getTouchCount(), 1u) << "the arrows steer";
    fingers.keyChanged(eng::KeyCode::Right, false, input());

    EXPECT_FALSE(press(eng::KeyCode::Back)) << "the game's back key, not the host's";
    EXPECT_TRUE(battle->getIsPause());
    EXPECT_FALSE(focus->isQuitPromptShown());
    EXPECT_EQ(focus->focusedName(), "btn_pause_continue");
    press(eng::KeyCode::Back);
    EXPECT_TRUE(battle->getIsPause()) << "ignored while paused";
    EXPECT_TRUE(press(eng::KeyCode::Enter));
    EXPECT_FALSE(battle->getIsPause()) << "Enter pressed Continue";
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace vantorel::test
