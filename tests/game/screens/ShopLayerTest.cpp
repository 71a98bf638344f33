#include "screens/ShopLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "screens/GiftLayer.h"
#include "screens/ShopNode.h"
#include "tests/game/screens/ScreensFixture.h"

namespace vantorel {
namespace {

// The accessors look the shop and the offer up by layer name on every call, so none holds a
// pointer across a close or a rebuild. The card accessors go through shop() and need it to be
// open.
class ShopLayerTest : public test::ScreensTest {
  protected:
    // Launches, declines the launch offer and opens the shop from the menu.
    void openShop() {
        launch();
        declineLaunchGift();
        auto* menu = findLayer("MainLayer");
        ASSERT_NE(menu, nullptr);
        tapNamed(menu, "btn_shop");
        settle();
        ASSERT_NE(shop(), nullptr);
    }

    ShopLayer* shop() const { return layer<ShopLayer>("ShopLayer"); }
    ShopNode* card(int skin) const { return shop()->getShopNode(skin); }
    eng::ImageView* background(int skin) const { return card(skin)->getBackground(); }
    eng::Button* unlock(int skin) const { return card(skin)->getBuyButton(); }
    std::string backgroundPicture(int skin) const {
        return background(skin)->getPicture().getName();
    }
    std::string picture(int skin, const char* node) const {
        auto* image = find<eng::ImageView>(card(skin), node);
        // A missing node yields a name no picture has, so the comparison fails with a readable
        // value instead of dereferencing null.
        return image ? image->getPicture().getName() : "<missing>";
    }
    // The cards that show the in-use mark, as a string of skins ("3").
    std::string marked() const {
        std::string skins;
        for (int skin = 1; skin <= 5; ++skin)
            if (card(skin)->isInUseShown())
                skins += std::to_string(skin);
        return skins;
    }
    // Like marked(), joins all matching skins in rising order, so comparing with "3" also proves
    // that no other card matches: cards 2 and 3 together would give "23", none an empty string.
    std::string selectedLook() const {
        std::string skins;
        for (int skin = 1; skin <= 5; ++skin)
            if (backgroundPicture(skin) == "shangdi.png")
                skins += std::to_string(skin);
        return skins;
    }
    GiftLayer* gift() const { return layer<GiftLayer>("GiftLayer"); }
};

TEST_F(ShopLayerTest, LayoutsHoldEveryNodeTheShopAndItsCardsAskFor) {
    test::expectLayout("ShopLayer.csb", {{"scrollView_shop", "scroll"}, {"btn_close", "button"}},
                       log_);
    eng::RefPtr<eng::Node> card = test::expectLayout("ShopNode.csb",
                                                     {{"img_skinbg", "image"},
                                                      {"img_name", "image"},
                                                      {"img_skin", "image"},
                                                      {"img_use", "image"},
                                                      {"img_xue", "image"},
                                                      {"btn_buy", "button"}},
                                                     log_);
    ASSERT_NE(card, nullptr);
    // The layout is a card neither selected nor in use: the code only sets what changes.
    auto* background = find<eng::ImageView>(card.get(), "img_skinbg");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isTouchEnabled());
    // Goes with the drag tests below, where a touch that begins on a card's background still has
    // to scroll the strip.
    EXPECT_FALSE(background->isSwallowTouches());
    EXPECT_EQ(background->getPicture().getName(), "shangdi1.png");
    EXPECT_FALSE(find(card.get(), "img_use")->isVisible());
    EXPECT_TRUE(find(card.get(), "btn_buy")->isVisible());
}

TEST_F(ShopLayerTest, OpensWithTheSkinInUseSelectedAndTheStripAtItsLeftEnd) {
    // Skin 1 has no entry here, yet it is expected to be owned: the loop below counts skins 1 to 3
    // as owned and 4 and 5 as locked.
    writeProfile(R"({"skinBuyed_2": true, "skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 3);
    EXPECT_EQ(selectedLook(), "3");
    EXPECT_EQ(marked(), "3");
    EXPECT_FALSE(background(3)->isTouchEnabled());

    eng::ScrollView* strip = shop()->getScrollView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getScrollOffset().x, 0.0f);
    // Five cards at a pitch of 240: the fifth starts at 240 * 4 = 960 and the strip ends at 1200.
    EXPECT_EQ(strip->getInnerContainerSize().width, 1200.0f);
    EXPECT_EQ(strip->getInnerContainerSize().height, 540.0f);
    EXPECT_EQ(strip->getInnerContainer()->getChildrenCount(), 5u);

    const DataManager& data = DataManager::getInstance();
    for (int skin = 1; skin <= 5; ++skin) {
        SCOPED_TRACE(skin);
        const bool owned = skin <= 3;
        ASSERT_NE(card(skin), nullptr);
        EXPECT_EQ(card(skin)->getParent(), strip->getInnerContainer());
        EXPECT_EQ(card(skin)->getPositionX(), 240.0f * static_cast<float>(skin - 1));
        EXPECT_EQ(card(skin)->getIsOwned(), owned);
        EXPECT_EQ(unlock(skin)->isVisible(), !owned);
        EXPECT_EQ(picture(skin, "img_skin"), "skin_" + std::to_string(skin) + ".png");
        EXPECT_EQ(picture(skin, "img_name"), "skinName_" + std::to_string(skin) + ".png");
        // The heart picture follows the figure data rather than a fixed table, so an hp of 4 asks
        // for "4xue.png".
        const int hearts = data.getFigureDataByArcherType(skin).hp;
        EXPECT_EQ(picture(skin, "img_xue"), std::to_string(hearts) + "xue.png");
    }
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(ShopLayerTest, TouchingAnOwnedCardPutsItsSkinInUseAtTouchDown) {
    writeProfile(R"({"skinBuyed_2": true, "skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    // Drops whatever played on the way into the shop, so that clickSounds() counts this touch
    // alone.
    audio->clearEvents();

    // Everything up to the release is checked with the finger still down, which proves that an
    // owned card does not wait for the lift.
    press(background(2));
    EXPECT_EQ(DataManager::getInstance().getNowUseSkinIndex(), 2);
    // Read back from the settings file through a separate store, so the choice must already be
    // written out; -1 would mean the key is absent.
    EXPECT_EQ(storedInt("nowUseSkinIndex", -1), 2);
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_EQ(selectedLook(), "2");
    EXPECT_EQ(marked(), "2");
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 2);
    release(background(2));
    EXPECT_EQ(gift(), nullptr);
    // The card given up takes touches again; the chosen one does not.
    EXPECT_TRUE(background(3)->isTouchEnabled());
    EXPECT_FALSE(background(2)->isTouchEnabled());
}

TEST_F(ShopLayerTest, ACardNotOwnedOffersItsPackAndLeavesTheSkinInUse) {
    writeProfile(R"({"skinBuyed_2": true, "skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();

    // A full tap, since a card not owned opens its offer on the release and not at touch down.
    tap(background(4));
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 4);
    EXPECT_EQ(DataManager::getInstance().getNowUseSkinIndex(), 3);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 4);
    EXPECT_EQ(selectedLook(), "4");
    EXPECT_EQ(marked(), "3");  // still the skin in use

    // Lets the dialog finish growing before its close button is touched, and after the tap lets it
    // shrink and be removed.
    settle();
    tapNamed(gift(), "btn_close_big");
    settle();
    ASSERT_EQ(gift(), nullptr);

    // Selection (4) and use (3) differ at this point; choosing an owned card brings them together
    // again.
    tap(background(2));
    EXPECT_EQ(DataManager::getInstance().getNowUseSkinIndex(), 2);
    EXPECT_EQ(selectedLook(), "2");
    EXPECT_EQ(marked(), "2");
}

TEST_F(ShopLayerTest, TheUnlockButtonChoosesOnReleaseOnly) {
    writeProfile(R"({"skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    eng::Button* button = unlock(4);
    ASSERT_TRUE(button->isVisible());

    // While held, the button only shrinks to 0.95 of its size; selection and offer stay as they
    // were.
    press(button);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_FLOAT_EQ(button->getScale(), 0.95f);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 3);
    release(button);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 4);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 4);
    EXPECT_EQ(DataManager::getInstance().getNowUseSkinIndex(), 3);
}

TEST_F(ShopLayerTest, AFingerLiftedBesideTheUnlockButtonChoosesNothing) {
    writeProfile(R"({"skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    eng::Button* button = unlock(2);
    press(button);
    // Slides up off the button (a vertical slide does not scroll the strip) and lifts.
    const eng::Vec2 beside = centreOf(button) + eng::Vec2{0.0f, 150.0f};
    // The move comes before the lift, so the button sees the finger leave it and the touch ends
    // outside.
    input().touchMoved(kFinger, beside);
    input().touchEnded(kFinger, beside);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 3);
}

TEST_F(ShopLayerTest, TheSelectedCardsBackgroundIgnoresTouches) {
    writeProfile(R"({"skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    audio->clearEvents();
    tap(background(3));
    EXPECT_EQ(clickSounds(), 0);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 3);
    EXPECT_EQ(marked(), "3");
}

TEST_F(ShopLayerTest, ADragThatStartsOnACardScrollsTheStrip) {
    writeProfile(R"({"skinBuyed_2": true})");
    openShop();
    eng::ScrollView* strip = shop()->getScrollView();
    const eng::Vec2 start = centreOf(background(2));
    input().touchBegan(kFinger, start);
    // Ten steps of 20 points to the left make 200. The check below asks for more than 150 rather
    // than exactly 200, so it does not pin how closely the strip follows the finger.
    for (int step = 1; step <= 10; ++step)
        input().touchMoved(kFinger, start - eng::Vec2{20.0f * static_cast<float>(step), 0.0f});
    input().touchEnded(kFinger, start - eng::Vec2{200.0f, 0.0f});
    EXPECT_GT(strip->getScrollOffset().x, 150.0f);

    // The fifth card has come into view and its unlock button can be reached.
    tap(unlock(5));
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), 5);

    // Its claim rebuilds the strip from the left end.
    settle();
    tapNamed(gift(), "btn_lingqu");
    EXPECT_TRUE(card(5)->getIsOwned());
    EXPECT_EQ(strip->getScrollOffset().x, 0.0f);
}

TEST_F(ShopLayerTest, ACardNotOwnedChoosesAtTouchDownAndADragFromItStillScrolls) {
    writeProfile(R"({"skinBuyed_3": true, "nowUseSkinIndex": 3})");
    openShop();
    eng::ScrollView* strip = shop()->getScrollView();
    const eng::Vec2 start = centreOf(background(4));
    input().touchBegan(kFinger, start);
    ASSERT_NE(gift(), nullptr) << "a card chooses at touch-down, owned or not";
    EXPECT_EQ(gift()->getGiftType(), 4);
    EXPECT_EQ(shop()->getSelectedSkinIndex(), 4);
    EXPECT_EQ(selectedLook(), "4");
    // The card does not swallow the touch: the same finger drags the strip under the dialog.
    for (int step = 1; step <= 10; ++step)
        input().touchMoved(kFinger, start - eng::Vec2{20.0f * static_cast<float>(step), 0.0f});
    input().touchEnded(kFinger, start - eng::Vec2{200.0f, 0.0f});
    EXPECT_GT(strip->getScrollOffset().x, 150.0f);
    EXPECT_EQ(DataManager::getInstance().getNowUseSkinIndex(), 3);
    EXPECT_EQ(gift()->getGiftType(), 4) << "one dialog, opened once";
}

TEST_F(ShopLayerTest, ClaimingASkinPackRebuildsTheCardsAndKeepsTheSkinInUse) {
    struct Case {
        int pack;
        int item;  // the item type the pack adds five of
    };
    // The two packs add to different items, so each pass also shows that the other item's count is
    // left alone.
    for (const Case c : {Case{3, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.pack);
        // Each pass is a fresh start. The old singletons go first and the profile is written after
        // them, so the next launch reads these values and not what the previous claim stored.
        resetAll();
        director = eng::Director::getInstance();
        writeProfile(R"({"skinBuyed_2": true, "nowUseSkinIndex": 2, "skinBuyed_3": false,
                         "skinBuyed_4": false, "daoju_num_1": 1, "daoju_num_2": 1})");
        openShop();
        tap(background(c.pack));
        ASSERT_NE(gift(), nullptr);
        settle();
        tapNamed(gift(), "btn_lingqu");

        DataManager& data = DataManager::getInstance();
        EXPECT_TRUE(data.getSkinBuyedBySkinType(c.pack));
        EXPECT_TRUE(storedBool("skinBuyed_" + std::to_string(c.pack), false));
        // One held at the start plus the pack's five makes 6. The other item is 3 - item, that is
        // 2 for item 1 and 1 for item 2, and keeps its 1.
        EXPECT_EQ(data.getDaojuNum(c.item), 6);
        EXPECT_EQ(data.getDaojuNum(3 - c.item), 1);
        // Rebuilt at once: the card now knows its skin is owned and offers no unlock.
        EXPECT_TRUE(card(c.pack)->getIsOwned());
        EXPECT_FALSE(unlock(c.pack)->isVisible());
        // Tapping the pack's card had moved the selection there; the rebuild returns it to the
        // skin in use.
        EXPECT_EQ(shop()->getSelectedSkinIndex(), 2);
        EXPECT_EQ(selectedLook(), "2");
        EXPECT_EQ(marked(), "2");
        EXPECT_EQ(data.getNowUseSkinIndex(), 2);
        // The old cards went out through the strip: five cards, one container.
        eng::ScrollView* strip = shop()->getScrollView();
        EXPECT_EQ(strip->getInnerContainer()->getChildrenCount(), 5u);
        // Counted as a plain node, the strip has one direct child, its inner container. A card
        // added to the strip itself would raise this number.
        EXPECT_EQ(static_cast<eng::Node*>(strip)->getChildrenCount(), 1u);

        // The shop is rebuilt at the tap, but the offer needs its closing time before it is gone.
        settle();
        EXPECT_EQ(gift(), nullptr);
        EXPECT_NE(shop(), nullptr);
    }
}

TEST_F(ShopLayerTest, TheCloseButtonRemovesTheShopAtOnce) {
    openShop();
    audio->clearEvents();
    tapNamed(shop(), "btn_close");
    // No frame is stepped between the tap and this check, so the removal has to happen within the
    // touch itself.
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_NE(findLayer("MainLayer"), nullptr);
}

}  // namespace
}  // namespace vantorel
