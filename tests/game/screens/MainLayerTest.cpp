/*
 * Runs the main menu in a launched game and checks what it shows, what its buttons do and which
 * screens they lead to. The statistics come from the saved profile, so a test that wants
 * particular values writes the profile before launch(). A launch also puts a modal gift offer over
 * the menu, and tests that tap menu buttons decline it first. Results are read in several places:
 * labels and pictures in the layout, recorded audio events, stored profile values, and the layers
 * under the root scene.
 */
#include "screens/MainLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/ShopLayer.h"
#include "tests/game/screens/ScreensFixture.h"

namespace vantorel {
namespace {

using eng::AudioEventKind;

// Its helpers look the menu up again on each call instead of keeping a pointer, because starting a
// match removes the menu and resetAll() starts the game over within a test.
class MainLayerTest : public test::ScreensTest {
  protected:
    MainLayer* menu() const { return layer<MainLayer>("MainLayer"); }
    // Null once the menu has gone, so the lookup itself does not go through a dead layer.
    eng::Node* ui() const { return menu() ? menu()->getLayoutRoot() : nullptr; }
    std::string label(const char* name) const {
        auto* digits = find<eng::DigitLabel>(ui(), name);
        // A label that cannot be found gives a text with its name in it, so the comparison fails
        // with a readable message and not with a crash.
        return digits ? digits->getText() : "<missing " + std::string(name) + ">";
    }
    std::string musicPicture() const {
        auto* button = find<eng::Button>(ui(), "btn_music");
        return button ? button->getNormalPicture().getName() : "<missing>";
    }
    void tapMenu(const std::string& name) { tapNamed(ui(), name); }
};

TEST_F(MainLayerTest, LayoutHoldsEveryNodeTheMenuAsksFor) {
    const std::vector<test::NamedNode> nodes = {
        {"panel_main", "panel"},
        {"panel_help", "panel"},
        {"panel_info", "panel"},
        {"img_help", "image"},
        {"img_info", "image"},
        {"text_name", "text"},
        {"btn_refush", "button"},
        {"btn_music", "button"},
        {"btn_help", "button"},
        {"btn_info", "button"},
        {"btn_gift_1", "button"},
        {"btn_gift_2", "button"},
        {"btn_shop", "button"},
        {"btn_game_1", "button"},
        {"btn_game_2", "button"},
        {"btn_help_back", "button"},
        {"btn_info_back", "button"},
        {"atlasLabel_bestTime", "digits"},
        {"atlasLabel_bestKillNum", "digits"},
        {"atlasLabel_rankNum", "digits"},
        {"atlasLabel_totalKillNum", "digits"},
        {"atlasLabel_score", "digits"},
        {"atlasLabel_gameTimes", "digits"},
        {"img_info_title", "image"},
        {"img_info_gametimes", "image"},
        {"img_info_totalkill", "image"},
        {"img_info_killnum", "image"},
        {"img_info_bestscore", "image"},
        {"img_info_bestrank", "image"},
        {"img_info_shengcimshijian", "image"},
        {"img_help_title", "image"},
        {"img_help_tips1", "image"},
        {"img_help_tips2", "image"},
        {"img_help_teach", "image"},
        {"img_logo", "image"},
    };
    eng::RefPtr<eng::Node> root = test::expectLayout("MainLayer.csb", nodes, log_);
    ASSERT_NE(root, nullptr);
    // The three panels are the root's own children; each dialog's content is its panel's.
    for (const char* panel : {"panel_main", "panel_help", "panel_info"})
        EXPECT_NE(root->getChildByName(panel), nullptr) << panel;
    eng::Node* help = root->getChildByName("panel_help");
    eng::Node* info = root->getChildByName("panel_info");
    ASSERT_NE(help, nullptr);
    ASSERT_NE(info, nullptr);
    // Both contents must be direct children of their panels, since the test that opens and closes
    // the panels reaches them with getChildByName().
    EXPECT_NE(help->getChildByName("img_help"), nullptr);
    EXPECT_NE(info->getChildByName("img_info"), nullptr);
    // The two dialogs have to start hidden, or they would cover the menu from the first frame.
    EXPECT_FALSE(help->isVisible());
    EXPECT_FALSE(info->isVisible());
}

TEST_F(MainLayerTest, AFreshProfileShowsItsDefaults) {
    launch();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(label("atlasLabel_gameTimes"), "0");
    EXPECT_EQ(label("atlasLabel_score"), "0");
    EXPECT_EQ(label("atlasLabel_totalKillNum"), "0");
    EXPECT_EQ(label("atlasLabel_bestTime"), "00/00");
    EXPECT_EQ(label("atlasLabel_bestKillNum"), "0");
    // Rank is the one statistic here whose default is not zero: with nothing saved it reads 10.
    EXPECT_EQ(label("atlasLabel_rankNum"), "10");

    auto* name = find<eng::TextLabel>(ui(), "text_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), DataManager::getInstance().getPlayerNameByIndex(1));
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(name->getTextColor(), (eng::Color4B{255, 0, 255, 255}));
    // This is the button's picture while music is on; music_2.png is the one for off.
    EXPECT_EQ(musicPicture(), "shezhi.png");
    // The menu starts the music; the launch offer stands over it.
    EXPECT_NE(audio->currentTrack().find("bgm.mp3"), std::string::npos);
    EXPECT_NE(findLayer("GiftLayer"), nullptr);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(MainLayerTest, EachStatisticGoesToItsOwnLabel) {
    // All values differ, so two labels fed from each other's statistic cannot pass by chance.
    writeProfile(R"({"playTimes": 7, "bestScore": 1234, "totalKillNum": 56, "survivalTime": 431,
                     "bestKillNum": 9, "bestRank": 3, "nameIndex": 4})");
    launch();
    EXPECT_EQ(label("atlasLabel_gameTimes"), "7");
    EXPECT_EQ(label("atlasLabel_score"), "1234");
    EXPECT_EQ(label("atlasLabel_totalKillNum"), "56");
    // 431 seconds are 7 * 60 + 11, shown with two digits on each side.
    EXPECT_EQ(label("atlasLabel_bestTime"), "07/11");
    EXPECT_EQ(label("atlasLabel_bestKillNum"), "9");
    EXPECT_EQ(label("atlasLabel_rankNum"), "3");
    auto* name = find<eng::TextLabel>(ui(), "text_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), DataManager::getInstance().getPlayerNameByIndex(4));
}

TEST_F(MainLayerTest, BestTimeReadsAsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // The cases sit where the format can go wrong: 59 and 60 on both sides of the first full
    // minute, 125 for a padded second part (2 * 60 + 5), and 600 for a minute part with two
    // digits.
    for (const Case c :
         {Case{125, "02/05"}, Case{600, "10/00"}, Case{59, "00/59"}, Case{60, "01/00"}}) {
        SCOPED_TRACE(c.seconds);
        // The labels are checked after a fresh launch for each value, so the game is reset and the
        // new profile written before the menu exists.
        resetAll();
        director = eng::Director::getInstance();
        writeProfile("{\"survivalTime\": " + std::to_string(c.seconds) + "}");
        launch();
        EXPECT_EQ(label("atlasLabel_bestTime"), c.shown);
    }
}

TEST_F(MainLayerTest, MusicOffClicksThenPausesAndMusicOnResumesWithoutAClick) {
    launch();
    declineLaunchGift();
    ASSERT_EQ(audio->musicState(), eng::RecordingAudioEngine::MusicState::Playing);

    audio->clearEvents();
    tapMenu("btn_music");
    // Guards the two indexed reads below. More events are allowed, but the click and the pause
    // have to be the first two.
    ASSERT_GE(audio->events().size(), 2u);
    // The click has to come before the pause.
    EXPECT_EQ(audio->events()[0].kind, AudioEventKind::PlayEffect);
    EXPECT_NE(audio->events()[0].path.find("anniu_1.mp3"), std::string::npos);
    EXPECT_EQ(audio->events()[1].kind, AudioEventKind::PauseMusic);
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioEngine::MusicState::Paused);
    EXPECT_FALSE(DataManager::getInstance().getIsMusic());
    // The fallback is the opposite of the expected value, so a setting that was never stored fails
    // the check instead of passing by default. The later check for true does the same with false.
    EXPECT_FALSE(storedBool("isMusic", true));
    EXPECT_EQ(musicPicture(), "music_2.png");

    audio->clearEvents();
    tapMenu("btn_music");
    EXPECT_EQ(clickSounds(), 0);
    // A single event, and it is a resume: the track continues from where it was paused and is not
    // started over, and no click is heard.
    ASSERT_EQ(audio->events().size(), 1u);
    EXPECT_EQ(audio->events()[0].kind, AudioEventKind::ResumeMusic);
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioEngine::MusicState::Playing);
    EXPECT_TRUE(storedBool("isMusic", false));
    EXPECT_EQ(musicPicture(), "shezhi.png");
}

TEST_F(MainLayerTest, MusicSwitchedOnAfterASilentLaunchStartsTheTrack) {
    writeProfile(R"({"isMusic": false})");
    launch();
    // After a silent launch the music is stopped, not paused, so there is no track to resume. The
    // switch has to start one, unlike in the test above.
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioEngine::MusicState::Stopped);
    EXPECT_EQ(musicPicture(), "music_2.png");
    declineLaunchGift();

    audio->clearEvents();
    tapMenu("btn_music");
    EXPECT_EQ(clickSounds(), 0);
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioEngine::MusicState::Playing);
    EXPECT_NE(audio->currentTrack().find("bgm.mp3"), std::string::npos);
    EXPECT_EQ(musicPicture(), "shezhi.png");
}

TEST_F(MainLayerTest, NextNameButtonStepsTheNameAndWrapsAtFifteen) {
    // 15 is the last name, which puts the first tap on the wrap itself.
    writeProfile(R"({"nameIndex": 15})");
    launch();
    declineLaunchGift();
    // Fetched once and read after both taps, so the button has to change the text of this same
    // label.
    auto* name = find<eng::TextLabel>(ui(), "text_name");
    ASSERT_NE(name, nullptr);
    const DataManager& data = DataManager::getInstance();
    EXPECT_EQ(name->getText(), data.getPlayerNameByIndex(15));

    tapMenu("btn_refush");
    // From 15 the index goes to 1, not to 16 or 0. The second tap then shows that normal counting
    // goes on from there, and the stored index follows each step.
    EXPECT_EQ(name->getText(), data.getPlayerNameByIndex(1));
    EXPECT_EQ(storedInt("nameIndex", -1), 1);
    EXPECT_EQ(name->getTextColor(), (eng::Color4B{255, 0, 255, 255}));

    tapMenu("btn_refush");
    EXPECT_EQ(name->getText(), data.getPlayerNameByIndex(2));
    EXPECT_EQ(storedInt("nameIndex", -1), 2);
}

TEST_F(MainLayerTest, HelpAndStatisticsPanelsOpenAndCloseInAFifthOfASecond) {
    launch();
    declineLaunchGift();
    struct Case {
        const char* open;
        const char* back;
        const char* panel;
        const char* content;
    };
    for (const Case c : {Case{"btn_help", "btn_help_back", "panel_help", "img_help"},
                         Case{"btn_info", "btn_info_back", "panel_info", "img_info"}}) {
        SCOPED_TRACE(c.open);
        eng::Node* panel = ui()->getChildByName(c.panel);
        ASSERT_NE(panel, nullptr);
        eng::Node* content = panel->getChildByName(c.content);
        ASSERT_NE(content, nullptr);

        // Earlier taps have already made sounds and the events are not cleared, so the click is
        // measured against this count.
        const int clicksBefore = clickSounds();
        tapMenu(c.open);
        EXPECT_EQ(clickSounds(), clicksBefore + 1);
        EXPECT_TRUE(panel->isVisible());
        // Opening takes 0.2 s, so at 0.25 s the content must have reached full size. Waiting it
        // out also means that the closing below starts from a panel at rest.
        stepSeconds(0.25f);
        EXPECT_NEAR(content->getScale(), 1.0f, 1e-4f);

        tapMenu(c.back);
        // Halfway through the 0.2 s closing the panel must still be visible. The next step brings
        // the total to 0.1 + 0.15 = 0.25 s, by which time it must be hidden.
        stepSeconds(0.1f);
        EXPECT_TRUE(panel->isVisible());  // still shrinking
        stepSeconds(0.15f);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(MainLayerTest, AnOpenPanelKeepsTheMenuBeneathItFromTouches) {
    launch();
    declineLaunchGift();
    tapMenu("btn_info");
    settle();
    // The Play button lies under the open statistics panel.
    tapMenu("btn_game_1");
    settle();
    // Had the tap got through, the menu would have been replaced by a match.
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(findLayer("GameLayer"), nullptr);
}

TEST_F(MainLayerTest, GiftButtonsOfferTheirPacks) {
    launch();
    declineLaunchGift();
    struct Case {
        const char* button;
        int pack;
    };
    for (const Case c : {Case{"btn_gift_1", 6}, Case{"btn_gift_2", 1}}) {
        SCOPED_TRACE(c.button);
        tapMenu(c.button);
        // Looked up straight after the tap: the offer has to be in the scene without any time
        // passing.
        auto* gift = layer<GiftLayer>("GiftLayer");
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getGiftType(), c.pack);
        settle();
        tapNamed(gift, "btn_close_big");
        settle();
        // The dialog has to be gone before the next case, because it is modal and would keep the
        // second gift button from being reached.
        EXPECT_EQ(findLayer("GiftLayer"), nullptr);
    }
}

TEST_F(MainLayerTest, ShopButtonShakesAndOpensTheShop) {
    launch();
    eng::Node* shop = find(ui(), "btn_shop");
    ASSERT_NE(shop, nullptr);
    // The shake is checked while the launch offer is still up, so it has to start with the menu
    // and not with the first touch.
    EXPECT_GT(shop->getRunningActionCount(), 0u);
    declineLaunchGift();

    tapMenu("btn_shop");
    EXPECT_NE(layer<ShopLayer>("ShopLayer"), nullptr);
    // The shop opens as a dialog over the menu, whereas a start button takes the menu away.
    EXPECT_NE(menu(), nullptr);
}

TEST_F(MainLayerTest, StartButtonsReplaceTheMenuWithAMatchOfTheirFireMode) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        resetAll();
        director = eng::Director::getInstance();
        launch();
        declineLaunchGift();
        // Both buttons lead to the same screen; what sets them apart is the fire mode handed to
        // the match.
        tapMenu(mode == 1 ? "btn_game_1" : "btn_game_2");
        auto* match = layer<GameLayer>("GameLayer");
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->getFireMode(), mode);
        EXPECT_EQ(findLayer("MainLayer"), nullptr);
        ASSERT_NE(MainScene::getRootScene(), nullptr);
        // One child means that the match stands alone, with neither the menu nor a dialog left
        // beside it.
        EXPECT_EQ(MainScene::getRootScene()->getChildrenCount(), 1u);
    }
}

TEST_F(MainLayerTest, StartingAMatchAlsoRemovesTheDialogsAboveTheMenu) {
    launch();
    // The launch offer is still up; a shop is opened above it too. Both are modal, so no finger
    // can reach the Play button now: the button's click is delivered as the button would.
    SceneManager::getInstance()->addDialog(ShopLayer::createLayer().get());
    // Confirms that both dialogs really are up. Otherwise the zero counts at the end would hold
    // without anything having been removed.
    ASSERT_EQ(countLayers("GiftLayer"), 1);
    ASSERT_EQ(countLayers("ShopLayer"), 1);
    auto* play = find<eng::Button>(ui(), "btn_game_1");
    ASSERT_NE(play, nullptr);
    // The switch takes the menu out of the scene, and its button with it, so play is not used
    // again; the checks below search the scene afresh.
    menu()->dealButtonClick(play);
    settle();

    EXPECT_NE(findLayer("GameLayer"), nullptr);
    EXPECT_EQ(countLayers("MainLayer"), 0);
    EXPECT_EQ(countLayers("GiftLayer"), 0);
    EXPECT_EQ(countLayers("ShopLayer"), 0);
}

}  // namespace
}  // namespace vantorel
