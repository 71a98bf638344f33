#include "screens/GiftLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/ArcherSprite.h"
#include "engine/text/DigitLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "screens/GameLayer.h"
#include "screens/PropNode.h"
#include "tables/GiftPackTable.h"
#include "tests/game/screens/ScreensFixture.h"

namespace vantorel {
namespace {

class GiftLayerTest : public test::ScreensTest {
  protected:
    // From the menu into a match in fire mode 1.
    GameLayer* startMatch() {
        // The order matters: until the launch offer is declined it takes the taps meant for the
        // start button. Callers assert the result, since the lookup finds nothing if no match came
        // up.
        launch();
        declineLaunchGift();
        tapNamed(findLayer("MainLayer"), "btn_game_1");
        settle();
        return layer<GameLayer>("GameLayer");
    }

    DataManager& data() const { return DataManager::getInstance(); }
};

TEST_F(GiftLayerTest, LayoutHoldsThePanelWithThePictureAndTheThreeButtons) {
    eng::RefPtr<eng::Node> root = test::expectLayout("GiftLayer.csb",
                                                     {{"panel_gift", "panel"},
                                                      {"img_gift", "image"},
                                                      {"btn_close_small", "button"},
                                                      {"btn_close_big", "button"},
                                                      {"btn_lingqu", "button"}},
                                                     log_);
    ASSERT_NE(root, nullptr);
    eng::Node* panel = root->getChildByName("panel_gift");
    ASSERT_NE(panel, nullptr);
    // The picture has to be a direct child of the panel; the buttons may sit deeper, because
    // find() also searches below the first level.
    EXPECT_NE(panel->getChildByName("img_gift"), nullptr);
    for (const char* button : {"btn_close_small", "btn_close_big", "btn_lingqu"})
        EXPECT_NE(find(panel, button), nullptr) << button;
}

TEST_F(GiftLayerTest, SkinPacksAreRefusedForOwnedSkinsAndEveryOtherPackIsOffered) {
    writeProfile(R"({"skinBuyed_2": true, "skinBuyed_4": true})");
    const std::set<int> owned{2, 4};
    int refused = 0;
    for (const GiftPackRow& pack : kGiftPacks) {
        SCOPED_TRACE(pack.id);
        const bool offered = !(pack.grant == GiftGrant::SkinAndItems && owned.count(pack.skin));
        eng::RefPtr<GiftLayer> gift = GiftLayer::createLayer(pack.id);
        ASSERT_EQ(gift != nullptr, offered);
        if (!gift) {
            ++refused;
            continue;
        }
        EXPECT_EQ(gift->getName(), "GiftLayer");
        EXPECT_EQ(gift->getGiftType(), pack.id);
        EXPECT_FALSE(gift->isClosing());
        auto* picture = find<eng::ImageView>(gift.get(), "img_gift");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPicture().getName(), "gift_" + std::to_string(pack.id) + ".png");
        EXPECT_FALSE(find(gift.get(), "btn_close_small")->isVisible());
        EXPECT_TRUE(find(gift.get(), "btn_close_big")->isVisible());
    }
    EXPECT_EQ(refused, 2) << "the packs of skins 2 and 4";
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(GiftLayerTest, ARefusedPackShowsNothing) {
    writeProfile(R"({"skinBuyed_4": true})");
    launch();
    declineLaunchGift();
    // Counted after the launch offer has gone, so that a dialog added by mistake would raise the
    // number by one.
    const std::size_t layers = MainScene::getRootScene()->getChildrenCount();
    // With skin 4 owned, createLayer(4) gives null, and that null goes straight into addDialog().
    // The call has to leave the scene as it was.
    SceneManager::getInstance()->addDialog(GiftLayer::createLayer(4).get());
    EXPECT_EQ(MainScene::getRootScene()->getChildrenCount(), layers);
    EXPECT_EQ(findLayer("GiftLayer"), nullptr);
}

TEST_F(GiftLayerTest, ClaimingTheLaunchPackAddsFiveHeartsAndClosesAfterAFifthOfASecond) {
    launch();
    GiftLayer* gift = topGift();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->getGiftType(), kHeartPack);
    audio->clearEvents();

    tapNamed(gift, "btn_lingqu");
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_EQ(data().getDaojuNum(1), 6);
    EXPECT_EQ(storedInt("daoju_num_1", -1), 6);
    EXPECT_EQ(data().getDaojuNum(2), 1);
    EXPECT_TRUE(gift->isClosing());

    stepSeconds(0.15f);
    EXPECT_EQ(countLayers("GiftLayer"), 1);  // still shrinking
    stepSeconds(0.1f);
    EXPECT_EQ(countLayers("GiftLayer"), 0);
    // Nothing else: the menu stays and no other screen or dialog came up.
    EXPECT_NE(findLayer("MainLayer"), nullptr);
    EXPECT_EQ(MainScene::getRootScene()->getChildrenCount(), 1u);
}

TEST_F(GiftLayerTest, DecliningTheLaunchPackGrantsNothing) {
    launch();
    tapNamed(topGift(), "btn_close_big");
    settle();
    EXPECT_EQ(countLayers("GiftLayer"), 0);
    EXPECT_EQ(data().getDaojuNum(1), 1);
    EXPECT_EQ(data().getDaojuNum(2), 1);
    EXPECT_NE(findLayer("MainLayer"), nullptr);
}

TEST_F(GiftLayerTest, ASecondClaimDuringTheClosingGrantsNothingMore) {
    launch();
    GiftLayer* gift = topGift();
    ASSERT_NE(gift, nullptr);
    audio->clearEvents();
    tapNamed(gift, "btn_lingqu");
    // A step of 0.05 s puts the second tap inside the 0.2 s closing, while the dialog can still be
    // found and hit. Without a guard the hearts would go to 6 + 5 = 11.
    stepSeconds(0.05f);
    tapNamed(gift, "btn_lingqu");
    EXPECT_EQ(data().getDaojuNum(1), 6);
    EXPECT_EQ(clickSounds(), 1);  // the ignored click is silent too
    settle();
    EXPECT_EQ(data().getDaojuNum(1), 6);
    EXPECT_EQ(countLayers("GiftLayer"), 0);
}

TEST_F(GiftLayerTest, ASecondCloseDuringTheClosingRemovesNoSecondDialog) {
    launch();
    // A second offer above the launch one: a repeated close would take both away.
    SceneManager::getInstance()->addDialog(GiftLayer::createLayer(1).get());
    settle();
    ASSERT_EQ(countLayers("GiftLayer"), 2);
    // The pointer is taken once, so both taps go to the same dialog. Asking topGift() again after
    // a removal could return the launch offer instead.
    GiftLayer* top = topGift();
    tapNamed(top, "btn_close_big");
    stepSeconds(0.05f);
    tapNamed(top, "btn_close_big");
    settle();
    EXPECT_EQ(countLayers("GiftLayer"), 1);
    EXPECT_EQ(data().getDaojuNum(2), 1);
}

TEST_F(GiftLayerTest, DecliningTheResurrectionEndsTheMatchOnce) {
    GameLayer* match = startMatch();
    ASSERT_NE(match, nullptr);
    match->getPlayerArcher()->death();
    GiftLayer* offer = topGift();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getGiftType(), kResurrectionPack);
    EXPECT_TRUE(match->getIsPause());
    settle();

    tapNamed(offer, "btn_close_big");
    stepSeconds(0.05f);
    tapNamed(offer, "btn_close_big");
    settle();
    EXPECT_TRUE(match->getIsGameOver());
    EXPECT_EQ(data().getPlayTimes(), 1);
    EXPECT_EQ(data().getDaojuNum(1), 1);
    EXPECT_EQ(countLayers("GiftLayer"), 0);
}

TEST_F(GiftLayerTest, ClaimingTheResurrectionRevivesThePlayerAndNoGameOverFollows) {
    GameLayer* match = startMatch();
    ASSERT_NE(match, nullptr);
    ArcherSprite* player = match->getPlayerArcher();
    player->death();
    GiftLayer* offer = topGift();
    ASSERT_NE(offer, nullptr);
    settle();

    tapNamed(offer, "btn_lingqu");
    // Checked before any time passes: the revival, the resumed match and the hearts (1 + 5 = 6)
    // belong to the tap itself and do not wait for the dialog to finish closing. The match's own
    // heart count must agree with the stored one.
    EXPECT_TRUE(player->getIsAlive());
    EXPECT_EQ(player->getWuDiCount(), 3);
    EXPECT_FALSE(match->getIsPause());
    EXPECT_EQ(data().getDaojuNum(1), 6);
    EXPECT_EQ(match->getHeartItemCount(), 6);

    // One second is far longer than the 0.2 s closing, so a game over triggered by the dialog's
    // removal would have shown by now.
    stepSeconds(1.0f);
    EXPECT_FALSE(match->getIsGameOver());
    EXPECT_FALSE(match->getIsPause());
    EXPECT_EQ(data().getPlayTimes(), 0);
    EXPECT_EQ(countLayers("GiftLayer"), 0);
}

TEST_F(GiftLayerTest, ItemPacksDuringAMatchResumeItWithOrWithoutTheItems) {
    struct Case {
        const char* button;
        int pack;
        int item;
        bool claim;
    };
    const Case cases[] = {
        {"btn_daoju_1", 6, 1, true},
        {"btn_daoju_1", 6, 1, false},
        {"btn_daoju_2", 1, 2, true},
        {"btn_daoju_2", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.claim ? " claimed" : " declined"));
        // Every case needs a game of its own. The director pointer is fetched again after the
        // reset, and the profile is written before the launch so that the match starts with both
        // items at zero.
        resetAll();
        director = eng::Director::getInstance();
        writeProfile(R"({"daoju_num_1": 0, "daoju_num_2": 0})");
        GameLayer* match = startMatch();
        ASSERT_NE(match, nullptr);

        tapNamed(match->getLayoutRoot(), c.button);
        EXPECT_TRUE(match->getIsPause());
        GiftLayer* gift = topGift();
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getGiftType(), c.pack);
        settle();

        tapNamed(gift, c.claim ? "btn_lingqu" : "btn_close_big");
        settle();
        EXPECT_FALSE(match->getIsPause());
        EXPECT_EQ(countLayers("GiftLayer"), 0);
        const int expected = c.claim ? 5 : 0;
        EXPECT_EQ(data().getDaojuNum(c.item), expected);
        // 3 - item names the other item: 3 - 1 = 2 and 3 - 2 = 1. It must stay at zero, so a grant
        // booked on the wrong item fails here.
        EXPECT_EQ(data().getDaojuNum(3 - c.item), 0);
        const char* label = c.item == 1 ? "atlasLabel_daoju_1" : "atlasLabel_daoju_2";
        auto* count = find<eng::DigitLabel>(match->getLayoutRoot(), label);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getText(), std::to_string(expected));
    }
}

TEST_F(GiftLayerTest, ClaimingTheFreshPropPackDealsNewReelsAndShowsThem) {
    GameLayer* match = startMatch();
    ASSERT_NE(match, nullptr);
    stepSeconds(1.5f);  // the opening reels have stopped
    ASSERT_NE(match->getPropNode(0), nullptr);
    ASSERT_FALSE(match->getPropNode(0)->getIsSpinning());
    eng::Node* panel = find(match->getLayoutRoot(), "panel_prop");
    ASSERT_NE(panel, nullptr);
    SceneManager::getInstance()->showProp(false);
    ASSERT_FALSE(panel->isVisible());

    tapNamed(match->getLayoutRoot(), "btn_refushProp");
    GiftLayer* gift = topGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getGiftType(), kFreshPropsPack);
    EXPECT_FALSE(match->getIsPause());  // this offer leaves the match running
    settle();

    tapNamed(gift, "btn_lingqu");
    EXPECT_TRUE(panel->isVisible());
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(match->getPropNode(slot), nullptr);
        EXPECT_TRUE(match->getPropNode(slot)->getIsSpinning()) << slot;
    }
    const auto& ids = match->getPropIds();
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_NE(ids[1], ids[2]);
    settle();
    EXPECT_EQ(countLayers("GiftLayer"), 0);
    EXPECT_FALSE(match->getIsPause());
}

TEST_F(GiftLayerTest, AResurrectionClaimedOverAPropOfferStillClosesAndResumes) {
    GameLayer* match = startMatch();
    ASSERT_NE(match, nullptr);
    tapNamed(match->getLayoutRoot(), "btn_refushProp");
    settle();
    match->getPlayerArcher()->death();
    settle();
    ASSERT_EQ(countLayers("GiftLayer"), 2);
    GiftLayer* offer = topGift();
    ASSERT_EQ(offer->getGiftType(), kResurrectionPack);

    // The grant's close reaches the first dialog of that name, the prop offer beneath; the
    // resurrection offer must not stay up with its buttons dead.
    tapNamed(offer, "btn_lingqu");
    settle();
    EXPECT_EQ(countLayers("GiftLayer"), 0);
    EXPECT_TRUE(match->getPlayerArcher()->getIsAlive());
    EXPECT_FALSE(match->getIsPause());
    EXPECT_FALSE(match->getIsGameOver());
}

}  // namespace
}  // namespace vantorel
