// Keys on a desktop drive the battle screen's own controls as a finger would: the joystick,
// the shoot button and the item buttons, found by name in the running battle.
#include "desktop/DesktopControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/input/VirtualFingers.h"
#include "engine/ui/Button.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
#include "screens/PropNode.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

class DesktopControlsTest : public AppTest {
  protected:
    void launch() {
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(11);
        runner = std::make_unique<eng::HeadlessRunner>(*application);
        ASSERT_TRUE(runner->launch());
        stepFrames(30);
        desktop_controls::bind(fingers);
    }
    GameLayer* startBattle(int fireMode = 1) {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(fireMode).get());
        stepFrames(2);
        return dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    }
    bool key(eng::KeyCode code, bool down) {
        return fingers.keyChanged(code, down, eng::Director::getInstance()->getInputDispatcher());
    }
    // Steps as the desktop does: the held fingers report their move before each step.
    // Returns how many volleys the player's archer started meanwhile.
    int stepCountingVolleys(GameLayer* battle, int n) {
        int volleys = 0;
        for (int i = 0; i < n; ++i) {
            const float before = battle->getPlayerArcher()->getShootCooldown();
            fingers.everyFrame(eng::Director::getInstance()->getInputDispatcher());
            stepFrames(1);
            if (battle->getPlayerArcher()->getShootCooldown() > before)
                ++volleys;
        }
        return volleys;
    }

    std::unique_ptr<eng::HeadlessRunner> runner;
    eng::VirtualFingers fingers;
};

TEST_F(DesktopControlsTest, MovementKeysHoldTheJoystickAndWalkTheArcher) {
    launch();
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    JoyStick* stick = battle->getJoyStick();
    ASSERT_NE(stick, nullptr);
    const eng::Vec2 centre = stick->getCenterPoint();
    ASSERT_TRUE(desktop_controls::joystickCentre());
    EXPECT_LT(desktop_controls::joystickCentre()->distance(stick->convertToWorldSpace(centre)),
              0.01f)
        << "the finger lands on the stick's centre";

    struct Case {
        std::vector<eng::KeyCode> keys;
        eng::Vec2 direction;
    };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{eng::KeyCode::W}, {0, 1}},
        {{eng::KeyCode::Down}, {0, -1}},
        {{eng::KeyCode::A}, {-1, 0}},
        {{eng::KeyCode::Right}, {1, 0}},
        {{eng::KeyCode::W, eng::KeyCode::D}, {d, d}},
        {{eng::KeyCode::S, eng::KeyCode::Left}, {-d, -d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.x * 10 + c.direction.y);
        for (eng::KeyCode k : c.keys)
            EXPECT_TRUE(key(k, true));
        EXPECT_TRUE(stick->getIsTouch());
        const eng::Vec2 target = stick->getKnobTarget();
        EXPECT_NEAR(target.x, centre.x + 70 * c.direction.x, 0.01f);
        EXPECT_NEAR(target.y, centre.y + 70 * c.direction.y, 0.01f);
        for (eng::KeyCode k : c.keys)
            key(k, false);
        EXPECT_FALSE(stick->getIsTouch());
        EXPECT_EQ(stick->getKnobTarget(), centre);
    }

    // Held for half a second, W walks the archer north.
    ArcherSprite* player = battle->getPlayerArcher();
    ASSERT_NE(player, nullptr);
    const eng::Vec2 before = player->getPosition();
    key(eng::KeyCode::W, true);
    stepFrames(30);
    key(eng::KeyCode::W, false);
    const eng::Vec2 after = player->getPosition();
    EXPECT_GT(after.y - before.y, 20.0f);
    EXPECT_LT(std::fabs(after.x - before.x), 2.0f);
}

TEST_F(DesktopControlsTest, SpaceAndJHoldTheShootButtonDown) {
    launch();
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    auto* shoot = dynamic_cast<eng::Button*>(UIUtils::seekNodeByName(battle, "btn_shoot"));
    ASSERT_NE(shoot, nullptr);
    for (eng::KeyCode k : {eng::KeyCode::Space, eng::KeyCode::J}) {
        EXPECT_TRUE(key(k, true));
        EXPECT_TRUE(shoot->isPressed());
        EXPECT_FLOAT_EQ(shoot->getScale(), 0.95f) << "the battle screen took the press";
        stepFrames(10);
        EXPECT_TRUE(shoot->isPressed()) << "held while the key is";
        key(k, false);
        EXPECT_FALSE(shoot->isPressed());
        EXPECT_FLOAT_EQ(shoot->getScale(), 1.0f);
    }
}

TEST_F(DesktopControlsTest, OneAndTwoTapTheItemButtons) {
    // Without items, a tap on either button offers its gift pack: hearts (6) and shields (1).
    eng::test::writeFile(tmp_ / "profile/settings.json", R"({"daoju_num_1": 0, "daoju_num_2": 0})");
    launch();
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    battle->showProp(false);  // while the prop choice is shown the numbers pick props
    const struct {
        eng::KeyCode key;
        int pack;
    } cases[] = {{eng::KeyCode::Digit1, 6}, {eng::KeyCode::Digit2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        EXPECT_TRUE(key(c.key, true));
        EXPECT_TRUE(battle->getIsPause()) << "tapped on the key going down";
        key(c.key, false);
        auto* gift = dynamic_cast<GiftLayer*>(SceneManager::getInstance()->findLayer("GiftLayer"));
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getGiftType(), c.pack);
        SceneManager::getInstance()->removeLayerByName("GiftLayer");
        battle->gamePause(false);
        stepFrames(2);
    }
}

TEST_F(DesktopControlsTest, TheShouldersTapTheItemsAndFourOrYTheFreshPropChoice) {
    eng::test::writeFile(tmp_ / "profile/settings.json", R"({"daoju_num_1": 0, "daoju_num_2": 0})");
    launch();
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    battle->showProp(false);
    eng::InputDispatcher& input = eng::Director::getInstance()->getInputDispatcher();
    const struct {
        std::function<void(bool)> press;
        int pack;
    } cases[] = {
        {[&](bool down) { fingers.padButtonChanged(eng::PadButton::LeftShoulder, down, input); },
         6},
        {[&](bool down) { fingers.padButtonChanged(eng::PadButton::RightShoulder, down, input); },
         1},
        {[&](bool down) { key(eng::KeyCode::Digit4, down); }, 0},
        {[&](bool down) { fingers.padButtonChanged(eng::PadButton::Y, down, input); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        c.press(true);
        c.press(false);
        auto* gift = dynamic_cast<GiftLayer*>(SceneManager::getInstance()->findLayer("GiftLayer"));
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getGiftType(), c.pack);
        EXPECT_EQ(battle->getIsPause(), c.pack != 0) << "the fresh choice leaves the match running";
        SceneManager::getInstance()->removeLayerByName("GiftLayer");
        battle->gamePause(false);
        stepFrames(2);
    }
}

TEST_F(DesktopControlsTest, HeldSpaceKeepsRapidFireShootingAndFiresOnceOnReleaseInModeOne) {
    launch();
    struct Case {
        int fireMode;
        int whileHeldAtLeast;
        int whileHeldAtMost;
        int onRelease;
    };
    // 2.5 s held: Rapid Fire asks again on every move, and a volley leaves every 0.3 s.
    for (const Case c : {Case{2, 6, 9, 0}, Case{1, 0, 0, 1}}) {
        SCOPED_TRACE(c.fireMode);
        GameLayer* battle = startBattle(c.fireMode);
        ASSERT_NE(battle, nullptr);
        battle->showProp(false);
        stepFrames(30);  // clear of the start's cooldowns
        key(eng::KeyCode::Space, true);
        const int held = stepCountingVolleys(battle, 150);
        EXPECT_GE(held, c.whileHeldAtLeast);
        EXPECT_LE(held, c.whileHeldAtMost);
        const float cooldown = battle->getPlayerArcher()->getShootCooldown();
        key(eng::KeyCode::Space, false);
        EXPECT_EQ(battle->getPlayerArcher()->getShootCooldown() > cooldown ? 1 : 0, c.onRelease);
    }
}

TEST_F(DesktopControlsTest, NumberKeysPickAPropWhileTheChoiceIsShownAndUseItemsOtherwise) {
    eng::test::writeFile(tmp_ / "profile/settings.json", R"({"daoju_num_1": 0, "daoju_num_2": 0})");
    launch();
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        GameLayer* battle = startBattle();
        ASSERT_NE(battle, nullptr);
        eng::Node* panel = UIUtils::seekNodeByName(battle, "panel_prop");
        ASSERT_TRUE(panel->isVisible());
        const eng::KeyCode digit =
            static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Digit1) + slot);
        key(digit, true);
        key(digit, false);
        EXPECT_TRUE(battle->getPropNode(slot)->getIsChosen());
        for (int other = 0; other < 3; ++other) {
            if (other != slot) {
                EXPECT_FALSE(battle->getPropNode(other)->getIsChosen());
            }
        }
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(battle->getIsPause()) << "the same press used no item";
        EXPECT_FALSE(SceneManager::getInstance()->findLayer("GiftLayer"));
    }
    // With the choice gone, 1 is the heart item again (none left: its pack is offered); 3 is
    // nothing.
    key(eng::KeyCode::Digit3, true);
    key(eng::KeyCode::Digit3, false);
    EXPECT_EQ(eng::Director::getInstance()->getInputDispatcher().getTouchCount(), 0u);
    key(eng::KeyCode::Digit1, true);
    key(eng::KeyCode::Digit1, false);
    auto* gift = dynamic_cast<GiftLayer*>(SceneManager::getInstance()->findLayer("GiftLayer"));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getGiftType(), 6);
}

TEST_F(DesktopControlsTest, OutsideABattleTheKeysPressNothing) {
    launch();
    EXPECT_FALSE(desktop_controls::joystickCentre());
    EXPECT_FALSE(desktop_controls::controlCentre("btn_shoot"));
    for (eng::KeyCode k : {eng::KeyCode::W, eng::KeyCode::Space, eng::KeyCode::Digit1}) {
        EXPECT_TRUE(key(k, true)) << "bound, but nowhere to press";
        EXPECT_EQ(eng::Director::getInstance()->getInputDispatcher().getTouchCount(), 0u);
        key(k, false);
    }
    EXPECT_EQ(shownLayers(), (std::vector<std::string>{"MainLayer", "GiftLayer"}));

    // A hidden control is not pressed either.
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    UIUtils::seekNodeByName(battle, "btn_shoot")->setVisible(false);
    EXPECT_FALSE(desktop_controls::controlCentre("btn_shoot"));
    EXPECT_TRUE(desktop_controls::controlCentre("btn_daoju_1"));
}

}  // namespace
}  // namespace vantorel::test
