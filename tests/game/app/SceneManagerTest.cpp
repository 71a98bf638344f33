/*
 * Tests SceneManager, the router, on a real root scene: a new screen replaces everything shown,
 * dialogs stack above it, and battle calls are passed on to the layer found by name.
 * MainScene::createScene() already puts up the menu and its gift dialog, so a fixture test starts
 * with both. Results are read from two places, the layers really shown and the root's own list of
 * names, and the two can differ after a removal by name. A screen that is switched away is gone
 * from view at once but lives until the next frame. The last test does without the fixture, to see
 * the router before a root exists.
 */
#include "app/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "engine/ui/Widget.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/MainLayer.h"
#include "screens/ShopLayer.h"
#include "screens/ShopNode.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Names = std::vector<std::string>;

// A layer that only carries a name, for what the router decides by name alone.
class NamedLayer : public BaseLayer {
  public:
    // The flag has to outlive the layer, since the destructor writes to it; with null nothing is
    // reported. The constructor is private, so layers are made here, behind a reference from the
    // start.
    static eng::RefPtr<NamedLayer> createNamed(const std::string& name, bool* destroyed = nullptr) {
        eng::RefPtr<NamedLayer> layer = createWith(eng::RefPtr<NamedLayer>(new NamedLayer()));
        layer->setName(name);
        layer->destroyed_ = destroyed;
        return layer;
    }
    ~NamedLayer() override {
        if (destroyed_)
            *destroyed_ = true;
    }

  private:
    NamedLayer() = default;
    bool* destroyed_ = nullptr;
};

// The game as launched: the root scene running with the main menu.
class SceneManagerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        root = MainScene::createScene();
        eng::Director::getInstance()->runScene(root);
    }

    // Counts the gift layers alone, in child order, lowest first. The cast is tested before
    // seen++, so other layers do not use up an index: with MainLayer, GiftLayer, GiftLayer shown,
    // gift(1) is the third child. Null when there are too few.
    GiftLayer* gift(std::size_t index = 0) const {
        std::size_t seen = 0;
        for (const auto& child : root->getChildren())
            if (auto* layer = dynamic_cast<GiftLayer*>(child.get()); layer && seen++ == index)
                return layer;
        return nullptr;
    }
    // Returns what the router finds afterwards, not the layer handed in, so null means that the
    // switch did not take place.
    GameLayer* startMatch(int fireMode = 1) {
        router().addLayer(GameLayer::createLayer(fireMode).get());
        return dynamic_cast<GameLayer*>(router().findLayer("GameLayer"));
    }
    static SceneManager& router() { return *SceneManager::getInstance(); }

    // Not owned: MainScene keeps its one root until destroyRootScene().
    MainScene* root = nullptr;
};

TEST_F(SceneManagerTest, LaunchShowsTheMainMenuWithPackSixAboveAndLetsTheHostOfferItsExit) {
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(root->getLayerNames(), (Names{"MainLayer", "GiftLayer"}));
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 6);
    EXPECT_NE(dynamic_cast<MainLayer*>(router().findLayer("MainLayer")), nullptr);
    EXPECT_EQ(hostCalls, (Names{"setIsShowExitDialog 1"}));
    // A second call returns the same root and must not add the menu and the dialog again, hence
    // the count below.
    EXPECT_EQ(MainScene::createScene(), root);  // one root scene
    EXPECT_EQ(shownLayers().size(), 2u);
}

TEST_F(SceneManagerTest, StartingAMatchReplacesMenuAndDialogAndTakesTheExitAway) {
    GameLayer* game = startMatch(2);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getFireMode(), 2);
    EXPECT_EQ(shownLayers(), (Names{"GameLayer"}));
    EXPECT_EQ(root->getLayerNames(), (Names{"GameLayer"}));
    // The list grows over the whole test, so it still begins with the call that the launch made
    // for the menu.
    EXPECT_EQ(hostCalls, (Names{"setIsShowExitDialog 1", "setIsShowExitDialog 0"}));

    // Back to the menu: the pack offer greets the player again.
    router().addLayer(MainLayer::createLayer().get());
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 6);
    EXPECT_EQ(hostCalls,
              (Names{"setIsShowExitDialog 1", "setIsShowExitDialog 0", "setIsShowExitDialog 1"}));
}

TEST_F(SceneManagerTest, TheHostIsToldByLayerNameAndNothingForOtherScreens) {
    hostCalls.clear();
    // Not a real battle screen, only its name, and the host is still told 0. The second screen has
    // a name that means nothing to the host and adds no call.
    router().addLayer(NamedLayer::createNamed("GameLayer").get());
    router().addLayer(NamedLayer::createNamed("SomeOtherScreen").get());
    EXPECT_EQ(shownLayers(), (Names{"SomeOtherScreen"}));
    EXPECT_EQ(hostCalls, (Names{"setIsShowExitDialog 0"}));
}

TEST_F(SceneManagerTest, AHostWithoutTheMethodIsSkipped) {
    std::vector<std::string> calls;
    // This host says that it lacks the method. The switches have to go through all the same, with
    // no call made and nothing about it in the log.
    setHostBridge(std::make_unique<RecordingHost>(calls, false));
    startMatch();
    router().addLayer(MainLayer::createLayer().get());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    for (const eng::test::LogLine& line : log_.lines)
        EXPECT_EQ(line.text.find("setIsShowExitDialog"), std::string::npos) << line.text;
}

TEST_F(SceneManagerTest, DialogsStackAndTheNextSwitchRemovesThemAll) {
    // The launch dialog stays lowest as gift(0), so these two become gift(1) and gift(2).
    router().addDialog(GiftLayer::createLayer(1).get());
    router().addDialog(GiftLayer::createLayer(0).get());
    router().addDialog(nullptr);  // a pack with nothing to offer
    router().addDialog(ShopLayer::createLayer().get());
    EXPECT_EQ(shownLayers(),
              (Names{"MainLayer", "GiftLayer", "GiftLayer", "GiftLayer", "ShopLayer"}));
    EXPECT_EQ(gift(1)->getGiftType(), 1);
    EXPECT_EQ(gift(2)->getGiftType(), 0);

    startMatch();
    EXPECT_EQ(shownLayers(), (Names{"GameLayer"}));
}

TEST_F(SceneManagerTest, RemovingByNameTakesTheFirstOnlyAndASwitchCopesWithTheGap) {
    router().addDialog(GiftLayer::createLayer(1).get());
    // Kept to tell which of the two dialogs goes: after the removal this one has moved down to
    // index 0.
    GiftLayer* second = gift(1);
    router().removeLayerByName("GiftLayer");
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(gift(), second);
    // The root's list is not trimmed by a removal, so it has three names for two layers.
    EXPECT_EQ(root->getLayerNames(), (Names{"MainLayer", "GiftLayer", "GiftLayer"}));

    router().removeLayerByName("GiftLayer");
    router().removeLayerByName("GiftLayer");  // none left: nothing happens
    router().removeLayerByName("NoSuchLayer");
    EXPECT_EQ(shownLayers(), (Names{"MainLayer"}));

    // The switch now meets names in the list whose layers are already gone. It has to pass over
    // them and leave a list with the new screen alone.
    startMatch();
    EXPECT_EQ(shownLayers(), (Names{"GameLayer"}));
    EXPECT_EQ(root->getLayerNames(), (Names{"GameLayer"}));
}

TEST_F(SceneManagerTest, ForwardingWithoutTheBattleScreenDoesNothing) {
    // A game over that reached a match would raise this number by one, as the next test shows, so
    // an unchanged value means that the call went nowhere.
    const int playTimes = DataManager::getInstance().getPlayTimes();
    router().showResurrection();
    router().resurrectPlayer();
    router().gameOver();
    router().recoveryGame();
    router().updateArcherExpLv(3, 50, 1200, true);
    router().showProp(true);
    router().refushShopScene(true);
    // Gives anything that a call might have put off to a later frame the time to show.
    stepFrames(30);
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(DataManager::getInstance().getPlayTimes(), playTimes);
    EXPECT_FALSE(gift()->isClosing());

    // A layer that only bears the name is not the battle screen either.
    router().addDialog(NamedLayer::createNamed("GameLayer").get());
    router().showResurrection();
    router().gameOver();
    router().updateArcherExpLv(3, 50, 1200, true);
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer", "GameLayer"}));
    EXPECT_EQ(DataManager::getInstance().getPlayTimes(), playTimes);
}

TEST_F(SceneManagerTest, ForwardingReachesTheBattleScreen) {
    GameLayer* game = startMatch();
    ASSERT_NE(game, nullptr);

    // The third argument is the score, the one value read back here.
    router().updateArcherExpLv(2, 40, 345, false);
    EXPECT_EQ(game->getScore(), 345);

    router().showProp(false);
    ASSERT_NE(UIUtils::seekNodeByName(game->getLayoutRoot(), "panel_prop"), nullptr);
    EXPECT_FALSE(UIUtils::seekNodeByName(game->getLayoutRoot(), "panel_prop")->isVisible());
    router().showProp(true);
    EXPECT_TRUE(UIUtils::seekNodeByName(game->getLayoutRoot(), "panel_prop")->isVisible());

    // The player's death: the offer opens above the match, which stands still.
    router().showResurrection();
    // The switch to the match removed the launch dialog, so the one gift layer found below is the
    // offer just opened.
    EXPECT_TRUE(game->getIsPause());
    EXPECT_EQ(shownLayers(), (Names{"GameLayer", "GiftLayer"}));
    EXPECT_EQ(gift()->getGiftType(), 7);

    router().resurrectPlayer();
    EXPECT_FALSE(game->getIsPause());

    // resurrectPlayer() has already ended the pause, so the match is paused again by hand;
    // otherwise recoveryGame() would have nothing to undo.
    game->gamePause(true);
    router().recoveryGame();
    EXPECT_FALSE(game->getIsPause());

    const int playTimes = DataManager::getInstance().getPlayTimes();
    router().gameOver();
    EXPECT_TRUE(game->getIsGameOver());
    EXPECT_EQ(DataManager::getInstance().getPlayTimes(), playTimes + 1);
}

TEST_F(SceneManagerTest, TheGiftDialogIsClosedThroughTheRouterAndRemovesItself) {
    ASSERT_NE(gift(), nullptr);
    // This only starts the close. The dialog is still a child at this point, which is why it can
    // be asked whether it is closing.
    router().closeGiftLayer(false);
    EXPECT_TRUE(gift()->isClosing());
    stepFrames(20);  // past the 0.2 s close
    EXPECT_EQ(shownLayers(), (Names{"MainLayer"}));
}

TEST_F(SceneManagerTest, TheShopIsRebuiltOnlyWhenItIsOpenAndAsked) {
    router().refushShopScene(true);  // no shop: nothing
    EXPECT_EQ(shownLayers(), (Names{"MainLayer", "GiftLayer"}));

    router().addDialog(ShopLayer::createLayer().get());
    auto* shop = dynamic_cast<ShopLayer*>(router().findLayer("ShopLayer"));
    ASSERT_NE(shop, nullptr);
    // Serves as a mark: a rebuild makes new cards, so a changed pointer means that the shop was
    // rebuilt. After the rebuild it is only compared, not followed, since the card may be gone.
    ShopNode* card = shop->getShopNode(1);
    ASSERT_NE(card, nullptr);
    router().refushShopScene(false);
    EXPECT_EQ(shop->getShopNode(1), card);
    router().refushShopScene(true);
    EXPECT_NE(shop->getShopNode(1), nullptr);
    EXPECT_NE(shop->getShopNode(1), card);
}

TEST_F(SceneManagerTest, AScreenSwitchedAwayFromItsOwnHandlerLivesUntilTheNextFrame) {
    bool destroyed = false;
    router().addLayer(NamedLayer::createNamed("OldScreen", &destroyed).get());
    // The test's own reference has ended by now, so the layer is alive because the scene holds it.
    ASSERT_FALSE(destroyed);

    router().addLayer(NamedLayer::createNamed("NewScreen").get());
    EXPECT_EQ(shownLayers(), (Names{"NewScreen"}));
    EXPECT_FALSE(destroyed);  // a handler of the old screen may still be running
    stepFrames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(SceneManagerTest, TheMenusStartButtonStartsAMatchFromItsOwnClick) {
    // The real path: a tap on the main menu's first start button, the dialog above closed
    // first so that it does not take the touch. The menu is removed while its handler runs.
    router().removeLayerByName("GiftLayer");
    auto* menu = dynamic_cast<MainLayer*>(router().findLayer("MainLayer"));
    ASSERT_NE(menu, nullptr);
    auto* start = dynamic_cast<eng::Widget*>(UIUtils::seekNodeByName(menu, "btn_game_1"));
    ASSERT_NE(start, nullptr);
    const eng::Size size = start->getContentSize();
    // Touches are given in world coordinates, so the middle of the button is converted from its
    // own.
    const eng::Vec2 at = start->convertToWorldSpace({size.width / 2, size.height / 2});
    // Checked apart from the click, so that a missed button is not mistaken for a handler that
    // does nothing.
    ASSERT_TRUE(start->hitTest(at));
    auto& input = eng::Director::getInstance()->getInputDispatcher();
    // Began and ended with the same id at the same point make a click. The switch happens inside
    // the second call, before any frame is stepped.
    input.touchBegan(1, at);
    input.touchEnded(1, at);
    EXPECT_EQ(shownLayers(), (Names{"GameLayer"}));
    // Lets the old menu be released, after which the match must still be there.
    stepFrames(2);
    auto* game = dynamic_cast<GameLayer*>(router().findLayer("GameLayer"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getFireMode(), 1);
    EXPECT_EQ(hostCalls.back(), "setIsShowExitDialog 0");
}

// A plain TEST, because the fixture's set-up would already have made the root.
TEST(MainSceneTest, TheRootSceneIsMadeOnceUntilItIsDestroyed) {
    // Earlier tests in the same process may have left singletons behind, and the first check needs
    // there to be no root.
    resetGameSingletons();
    eng::test::TempDir tmp;
    eng::test::ScopedEnv profile{"VANTOREL_PROFILE_DIR", (tmp / "profile").c_str()};
    eng::test::LogCapture log;
    EXPECT_EQ(MainScene::getRootScene(), nullptr);
    // No root yet: the router has nowhere to put anything and does nothing.
    SceneManager::getInstance()->addDialog(NamedLayer::createNamed("GiftLayer").get());
    SceneManager::getInstance()->showResurrection();
    EXPECT_EQ(SceneManager::getInstance()->findLayer("GiftLayer"), nullptr);

    MainScene* first = MainScene::createScene();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MainScene::getRootScene(), first);
    // Also shows that the dialog offered before the root existed was dropped and not kept for
    // later.
    EXPECT_EQ(first->getLayerNames(), (Names{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(MainScene::createScene(), first);
    EXPECT_EQ(first->getLayerNames().size(), 2u);

    MainScene::destroyRootScene();
    EXPECT_EQ(MainScene::getRootScene(), nullptr);
    MainScene* second = MainScene::createScene();
    // Not compared with the first pointer: the new scene may be given the same address.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getLayerNames(), (Names{"MainLayer", "GiftLayer"}));
    // Done while the temporary folder and the environment setting still stand; both end with this
    // scope.
    resetGameSingletons();
}

}  // namespace
}  // namespace vantorel::test
