// Every gift pack of kGiftPacks is offered somewhere. A pack added to the table alone (its
// grant and its picture follow the row) would pass every other test while no player can ever
// see it; here each place that opens the gift dialog is driven from a fresh start, and a pack
// that none of them opens fails, named.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/ArcherSprite.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/MainLayer.h"
#include "screens/ShopLayer.h"
#include "screens/ShopNode.h"
#include "tables/GiftPackTable.h"
#include "tables/SkinTable.h"
#include "tests/game/screens/ScreensFixture.h"

namespace vantorel {
namespace {

class GiftOffersTest : public test::ScreensTest {
  protected:
    int offered() const {
        GiftLayer* gift = topGift();
        return gift ? gift->getGiftType() : -1;
    }

    // A new process with a profile that owns only the starting skins and has no items left.
    void freshStart() {
        resetAll();
        writeProfile(R"({"daoju_num_1": 0, "daoju_num_2": 0})");
    }
    void toMenu() {
        launch();
        declineLaunchGift();
    }
    GameLayer* toMatch() {
        toMenu();
        tapNamed(findLayer(MainLayer::kLayerName), MainLayer::kStartButton1);
        settle();
        return layer<GameLayer>(GameLayer::kLayerName);
    }
};

TEST_F(GiftOffersTest, EveryPackInTheTableIsOfferedSomewhere) {
    // Every place in the game that opens the gift dialog. A new offer belongs here too.
    struct OfferPoint {
        std::string where;
        std::function<void()> reach;
    };
    std::vector<OfferPoint> points = {
        {"entering the main menu", [&] { launch(); }},
        {"the menu's \"btn_gift_1\"",
         [&] {
             toMenu();
             tapNamed(findLayer(MainLayer::kLayerName), "btn_gift_1");
         }},
        {"the menu's \"btn_gift_2\"",
         [&] {
             toMenu();
             tapNamed(findLayer(MainLayer::kLayerName), "btn_gift_2");
         }},
        {"the battle's fresh-props button",
         [&] { tapNamed(toMatch()->getLayoutRoot(), GameLayer::kFreshPropsButton); }},
        {"the battle's heart item with none left",
         [&] { tapNamed(toMatch()->getLayoutRoot(), GameLayer::kHeartItemButton); }},
        {"the battle's shield item with none left",
         [&] { tapNamed(toMatch()->getLayoutRoot(), GameLayer::kShieldItemButton); }},
        {"the player's archer dying", [&] { toMatch()->getPlayerArcher()->death(); }},
    };
    // The shop's card of every skin a new profile does not own.
    for (const SkinRow& skin : kSkins) {
        if (skin.ownedAtStart)
            continue;
        points.push_back({"the shop's card of skin " + std::to_string(skin.id), [&, id = skin.id] {
                              toMenu();
                              tapNamed(findLayer(MainLayer::kLayerName), "btn_shop");
                              settle();
                              auto* shop = layer<ShopLayer>(ShopLayer::kLayerName);
                              ASSERT_NE(shop, nullptr);
                              // Scrolled so that the card is in view, as a player would.
                              shop->getScrollView()->jumpToPercentHorizontal(
                                  100.0f * static_cast<float>(id - kSkins.front().id) /
                                  static_cast<float>(kSkinCount - 1));
                              tap(shop->getShopNode(id)->getBackground());
                          }});
    }

    std::map<int, std::vector<std::string>> offeredBy;
    for (const OfferPoint& point : points) {
        SCOPED_TRACE(point.where);
        freshStart();
        point.reach();
        const int pack = offered();
        EXPECT_NE(pack, -1) << "opened no gift dialog";
        EXPECT_NE(findGiftPack(pack), nullptr) << "offers pack " << pack << ", not in kGiftPacks";
        offeredBy[pack].push_back(point.where);
    }
    for (const GiftPackRow& pack : kGiftPacks)
        EXPECT_TRUE(offeredBy.count(pack.id))
            << "gift pack " << pack.id
            << " is in kGiftPacks but nothing offers it: open it from a screen "
               "(GiftLayer::createLayer) and add that place to the offer points here";
}

}  // namespace
}  // namespace vantorel
