// Keys on a desktop drive the battle screen's own controls as a finger would: the joystick,
// the shoot button and the item buttons, found by name in the running battle.
#include "app/DesktopControls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/input/VirtualFingers.h"
#include "engine/ui/Button.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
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
    GameLayer* startBattle() {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        stepFrames(2);
        return dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    }
    bool key(eng::KeyCode code, bool down) {
        return fingers.keyChanged(code, down, eng::Director::getInstance()->getInputDispatcher());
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
    // Keeps a diagonal as long as a straight push: 70 * 0.707 is about 49.5 on each axis, which is
    // again 70 from the centre.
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
        // Folds the direction into one number that differs for each row: W gives 1, Down -1, Right
        // 10 and W with D about 7.8.
        SCOPED_TRACE(c.direction.x * 10 + c.direction.y);
        for (eng::KeyCode k : c.keys)
            EXPECT_TRUE(key(k, true));
        EXPECT_TRUE(stick->getIsTouch());
        const eng::Vec2 target = stick->getKnobTarget();
        EXPECT_NEAR(target.x, centre.x + 70 * c.direction.x, 0.01f);
        EXPECT_NEAR(target.y, centre.y + 70 * c.direction.y, 0.01f);
        for (eng::KeyCode k : c.keys)
            key(k, false);
        // Checked once the last key is up: the finger lifts and the knob goes back to the centre.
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
    // Allows a little drift, but a sideways push would exceed it.
    EXPECT_LT(std::fabs(after.x - before.x), 2.0f);
}

TEST_F(DesktopControlsTest, SpaceAndJHoldTheShootButtonDown) {
    launch();
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    auto* shoot = dynamic_cast<eng::Button*>(UIUtils::seekNodeByName(battle, "btn_shoot"));
    ASSERT_NE(shoot, nullptr);
    // Each key is released before the next is pressed, so the second one is tested on a button
    // that is up again.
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

TEST_F(DesktopControlsTest, OutsideABattleTheKeysPressNothing) {
    launch();
    // With no battle running there is no control to find, so both lookups come back empty.
    EXPECT_FALSE(desktop_controls::joystickCentre());
    EXPECT_FALSE(desktop_controls::controlCentre("btn_shoot"));
    for (eng::KeyCode k : {eng::KeyCode::W, eng::KeyCode::Space, eng::KeyCode::Digit1}) {
        EXPECT_TRUE(key(k, true)) << "bound, but nowhere to press";
        EXPECT_EQ(eng::Director::getInstance()->getInputDispatcher().getTouchCount(), 0u);
        key(k, false);
    }
    // The same two layers as after the launch, so none of the keys opened or closed anything.
    EXPECT_EQ(shownLayers(), (std::vector<std::string>{"MainLayer", "GiftLayer"}));

    // A hidden control is not pressed either.
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    UIUtils::seekNodeByName(battle, "btn_shoot")->setVisible(false);
    EXPECT_FALSE(desktop_controls::controlCentre("btn_shoot"));
    // The item button in the same battle is still found, so hiding one control does not affect the
    // others.
    EXPECT_TRUE(desktop_controls::controlCentre("btn_daoju_1"));
}

}  // namespace
}  // namespace vantorel::test
