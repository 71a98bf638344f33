// The menus from a keyboard: the focus on the dialog or screen on top, arrows that move it,
// Enter that presses it through the touch path, Escape as the host's back key outside a match
// and the quit prompt; in a match Escape stays the game's.
#include "desktop/DesktopFocus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "desktop/DesktopControls.h"
#include "desktop/DesktopSettings.h"
#include "desktop/QuitPrompt.h"
#include "desktop/SettingsPanel.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/input/InputObserver.h"
#include "engine/input/VirtualFingers.h"
#include "engine/ui/ScrollView.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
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
        const bool taken = fingers.keyFromDevice(code, true, input());
        fingers.keyFromDevice(code, false, input());
        settle();
        return taken;
    }
    // Launched, the launch gift declined, a match of fire mode 1 with its prop choice put away.
    GameLayer* startMatch() {
        launch();
        press(eng::KeyCode::Back);
        if (!walkTo("btn_game_1"))
            return nullptr;
        press(eng::KeyCode::Enter);
        auto* battle =
            dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
        if (battle)
            battle->showProp(false);
        settle();
        return battle;
    }
    static GiftLayer* gift() {
        return dynamic_cast<GiftLayer*>(SceneManager::getInstance()->findLayer("GiftLayer"));
    }
    // The game's layers, without the desktop's focus frame and quit prompt.
    static std::vector<std::string> layers() {
        std::vector<std::string> names = shownLayers();
        std::erase(names, "DesktopFocus");
        std::erase(names, "QuitPrompt");
        std::erase(names, "SettingsPanel");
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

    // Nothing open: the desktop's own exit dialog, on "Keep playing", which Escape closes.
    EXPECT_TRUE(press(eng::KeyCode::Back));
    EXPECT_TRUE(focus->isQuitPromptShown());
    EXPECT_EQ(focus->focusedName(), "btn_quit_no");
    press(eng::KeyCode::Enter);
    EXPECT_FALSE(focus->isQuitPromptShown()) << "Escape then Enter keeps playing";
    EXPECT_EQ(quits, 0);
    press(eng::KeyCode::Back);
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
    press(eng::KeyCode::Left);
    EXPECT_EQ(focus->focusedName(), "btn_quit_yes");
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

TEST_F(DesktopFocusTest, EscapeClosesTheFreshPropDialogAndThePauseBeneathADialogHoldsTheMatch) {
    GameLayer* battle = startMatch();
    ASSERT_NE(battle, nullptr);
    // 4: a fresh prop choice, which leaves the match running; Escape closes that dialog and
    // does not pause the match beneath it (the game sees neither the press nor the release).
    press(eng::KeyCode::Digit4);
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 0);
    EXPECT_EQ(focus->focusedName(), "btn_lingqu");
    EXPECT_TRUE(press(eng::KeyCode::Back));
    EXPECT_EQ(gift(), nullptr) << "Escape closed the topmost dialog";
    EXPECT_FALSE(battle->isPausePanelOpen());
    EXPECT_FALSE(battle->getIsPause());

    // A host whose back key reaches the game under the dialog (a phone): the pause opens
    // beneath it, and the dialog's claim then leaves the match paused while "Paused" shows.
    press(eng::KeyCode::Digit4);
    ASSERT_NE(gift(), nullptr);
    input().keyPressed(eng::KeyCode::Back);
    input().keyReleased(eng::KeyCode::Back);
    ASSERT_TRUE(battle->isPausePanelOpen());
    press(eng::KeyCode::Enter);  // claims the gift
    EXPECT_EQ(gift(), nullptr);
    EXPECT_TRUE(battle->getIsPause()) << "the match never runs under the pause panel";
    const float clock = battle->getRemainingTime();
    stepFrames(120);
    EXPECT_EQ(battle->getRemainingTime(), clock);
    EXPECT_EQ(focus->focusedName(), "btn_pause_continue");
    press(eng::KeyCode::Enter);
    EXPECT_FALSE(battle->getIsPause());
    stepFrames(60);
    EXPECT_LT(battle->getRemainingTime(), clock);
}

TEST_F(DesktopFocusTest, AKeyHeldFromPlayActsOnNoDialogThatOpensAndTheOfferOpensOnClaim) {
    GameLayer* battle = startMatch();
    ASSERT_NE(battle, nullptr);
    // Walking right when the archer dies: the offer opens while the arrow is still down.
    EXPECT_TRUE(fingers.keyFromDevice(eng::KeyCode::Right, true, input()));
    stepFrames(5);
    battle->getPlayerArcher()->death();
    settle();
    ASSERT_NE(gift(), nullptr);
    ASSERT_EQ(gift()->getGiftType(), 7);
    EXPECT_EQ(focus->focusedName(), "btn_lingqu") << "the offer opens on Claim";
    // The key repeating (presses without a release between) moves nothing.
    for (int repeat = 0; repeat < 5; ++repeat) {
        fingers.keyFromDevice(eng::KeyCode::Right, true, input());
        settle();
    }
    EXPECT_EQ(focus->focusedName(), "btn_lingqu");
    fingers.keyFromDevice(eng::KeyCode::Right, false, input());
    // Space, meant as a shot, presses Claim: resurrected, the match goes on.
    press(eng::KeyCode::Space);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_FALSE(battle->getIsGameOver());
    EXPECT_TRUE(battle->getPlayerArcher()->getIsAlive());
    EXPECT_FALSE(battle->getIsPause());
    // Once let go, an arrow is a new press again and moves the focus on the next dialog.
    press(eng::KeyCode::Digit4);
    ASSERT_NE(gift(), nullptr);
    ASSERT_EQ(focus->focusedName(), "btn_lingqu");
    bool moved = false;
    for (eng::KeyCode key : {eng::KeyCode::Right, eng::KeyCode::Up, eng::KeyCode::Left})
        if (!moved) {
            press(key);
            moved = focus->focusedName() != "btn_lingqu";
        }
    EXPECT_TRUE(moved);
}

TEST_F(DesktopFocusTest, TheSettingsOpenFromTheMenuAndThePausePanelByKeysMouseAndController) {
    launch();
    DesktopSettings settings(tmp_ / "config/vantorel/desktop.json");
    int effects = -1;
    bool keep = true;
    SettingsPanel::Effects applied;
    applied.keepProportions = [&keep](bool k) { keep = k; };
    applied.rebindKey = [this](eng::KeyCode from, eng::KeyCode to) { fingers.rebindKey(from, to); };
    applied.effectsVolume = [&effects](int percent) { effects = percent; };
    SettingsPanel panel(settings, applied);
    focus->setSettingsPanel(&panel, [&settings] { return settings.key(KeyAction::Pause); });
    press(eng::KeyCode::Back);  // the launch gift

    // From the menu by the keyboard: the effects volume down a step, the picture stretched and
    // J for shooting.
    ASSERT_TRUE(walkTo("btn_desk_settings"));
    press(eng::KeyCode::Enter);
    ASSERT_TRUE(focus->isSettingsShown());
    EXPECT_EQ(focus->focusedName(), "btn_settings_music_up");
    ASSERT_TRUE(walkTo("btn_settings_effects_down"));
    press(eng::KeyCode::Enter);
    EXPECT_EQ(settings.effectsVolume(), 90);
    EXPECT_EQ(effects, 90);
    ASSERT_TRUE(walkTo("btn_settings_fill"));
    press(eng::KeyCode::Enter);
    EXPECT_EQ(settings.pictureFill(), PictureFill::Stretch);
    EXPECT_FALSE(keep);
    ASSERT_TRUE(walkTo("btn_settings_key_shoot"));
    press(eng::KeyCode::Enter);
    EXPECT_TRUE(panel.isCapturing());
    press(eng::KeyCode::J);
    EXPECT_FALSE(panel.isCapturing());
    EXPECT_EQ(settings.key(KeyAction::Shoot), eng::KeyCode::J);
    // Pause on 5, a free key (4, a fresh prop choice's, is not taken for it).
    ASSERT_TRUE(walkTo("btn_settings_key_pause"));
    press(eng::KeyCode::Enter);
    press(eng::KeyCode::Digit4);
    EXPECT_TRUE(panel.isCapturing());
    press(eng::KeyCode::Digit5);
    EXPECT_EQ(settings.key(KeyAction::Pause), eng::KeyCode::Digit5);
    EXPECT_EQ(settings.key(KeyAction::FreshProps), eng::KeyCode::Digit4);
    EXPECT_EQ(DesktopSettings(tmp_ / "config/vantorel/desktop.json").effectsVolume(), 90)
        << "stored at once";
    press(eng::KeyCode::Back);
    EXPECT_FALSE(focus->isSettingsShown());
    EXPECT_EQ(layers(), (std::vector<std::string>{"MainLayer"})) << "no touch reached the game";

    // The mouse, then the controller.
    EXPECT_TRUE(fingers.pointerPressed(centre("btn_desk_settings")));
    EXPECT_TRUE(focus->isSettingsShown());
    EXPECT_EQ(input().getTouchCount(), 0u);
    EXPECT_TRUE(fingers.pointerPressed(centre(SettingsPanel::kDone)));
    settle();
    EXPECT_FALSE(focus->isSettingsShown());
    ASSERT_TRUE(walkTo("btn_desk_settings"));
    fingers.padButtonChanged(eng::PadButton::A, true, input());
    fingers.padButtonChanged(eng::PadButton::A, false, input());
    settle();
    EXPECT_TRUE(focus->isSettingsShown());
    fingers.padButtonChanged(eng::PadButton::B, true, input());
    fingers.padButtonChanged(eng::PadButton::B, false, input());
    settle();
    EXPECT_FALSE(focus->isSettingsShown());

    // From the pause panel: the match stays paused under the settings and after them.
    ASSERT_TRUE(walkTo("btn_game_1"));
    press(eng::KeyCode::Enter);
    auto* battle = dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    ASSERT_NE(battle, nullptr);
    battle->showProp(false);
    press(eng::KeyCode::Back);
    ASSERT_TRUE(battle->isPausePanelOpen());
    ASSERT_TRUE(walkTo("btn_desk_settings"));
    press(eng::KeyCode::Enter);
    EXPECT_TRUE(focus->isSettingsShown());
    press(eng::KeyCode::Back);
    EXPECT_FALSE(focus->isSettingsShown());
    EXPECT_TRUE(battle->isPausePanelOpen());
    EXPECT_TRUE(battle->getIsPause());
    EXPECT_EQ(focus->focusedName(), "btn_pause_continue");
    press(eng::KeyCode::Enter);
    EXPECT_FALSE(battle->getIsPause());
    // 5 pauses now, as Escape still does.
    press(eng::KeyCode::Digit5);
    EXPECT_TRUE(battle->isPausePanelOpen());
    EXPECT_EQ(focus->focusedName(), "btn_pause_continue");
    press(eng::KeyCode::Enter);
    EXPECT_FALSE(battle->getIsPause());
    // J shoots now; Space no longer does.
    EXPECT_FALSE(fingers.keyFromDevice(eng::KeyCode::Space, true, input()));
    fingers.keyFromDevice(eng::KeyCode::Space, false, input());
    EXPECT_EQ(input().getTouchCount(), 0u);
    EXPECT_TRUE(fingers.keyFromDevice(eng::KeyCode::J, true, input()));
    EXPECT_EQ(input().getTouchCount(), 1u);
    fingers.keyFromDevice(eng::KeyCode::J, false, input());
}

}  // namespace
}  // namespace vantorel::test
