// The battle screen driven as a player drives it: its buttons touched at their places on the
// canvas, the joystick, the back key and the router's calls, with frames of 1/60 s, on the real
// content, tables and map and a fresh profile.
#include "screens/GameLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/input/KeyCode.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
#include "screens/MainLayer.h"
#include "screens/PropNode.h"
#include "tables/GiftPackTable.h"
#include "tables/PropTable.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/game/TableRows.h"

namespace vantorel {
namespace {

// Headings below are written as fractions of this full turn, counted counter-clockwise from the
// positive x axis.
constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
constexpr long kSeed = 20240917;

// The game as start-up leaves it on an English device (real content, a private profile, a
// recording audio engine, a fixed seed), with every singleton reset on both sides of a test.
class GameLayerTest : public test::ScreensTest {
  protected:
    static std::string noticeText(GameLayer* match) {
        eng::Node* notice = match->getNotice();
        if (!notice)
            return "<none>";
        for (const eng::RefPtr<eng::Node>& child : notice->getChildren())
            if (auto* text = dynamic_cast<eng::TextLabel*>(child.get()))
                return text->getText();
        return "<no text>";
    }
    void SetUp() override {
        ScreensTest::SetUp();
        eng::seedRandom(kSeed);
    }

    // For a table of cases in one test: the next case starts the game anew.
    void restart(bool freshProfile) {
        resetAll();
        // The singletons are reset before the directory is deleted, so the next case starts from a
        // profile without files. With false the stored values carry over, which suits cases that
        // do not count plays or items.
        if (freshProfile)
            std::filesystem::remove_all(tmp_ / "profile");
        // The fixture's pointer is fetched again, because one taken before the reset may no longer
        // be the current Director.
        director = eng::Director::getInstance();
    }

    // Launches, then starts a match from the main menu's router call, as the start buttons do.
    GameLayer* startMatch(int fireMode) {
        launch();
        // What launching logged is dropped, together with the record of content errors already
        // reported, so that a later call to problems() speaks for the match alone.
        log_.lines.clear();
        eng::clearReportedContentErrors();
        // The reference from createLayer is a temporary that ends with this statement, so from
        // here on the layer lives through the manager. The helper game() then finds it by name.
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(fireMode).get());
        return game();
    }

    // The lookup is repeated on each call, so after a replay it gives the new match and not the
    // old one. The helpers built on ui() dereference the result and need a match on the screen.
    GameLayer* game() const { return layer<GameLayer>("GameLayer"); }
    eng::Node* ui() const { return game()->getLayoutRoot(); }
    template <class T = eng::Node>
    T* node(const std::string& name) const {
        return find<T>(ui(), name);
    }
    // A missing node comes back as a marker text, so a comparison fails with the node's name in
    // the message where a null pointer would crash the run.
    std::string label(const std::string& name) const {
        auto* digits = node<eng::DigitLabel>(name);
        return digits ? digits->getText() : "<missing " + name + ">";
    }
    std::string picture(const std::string& name) const {
        auto* image = node<eng::ImageView>(name);
        return image ? image->getPicture().getName() : "<missing " + name + ">";
    }

    // Long frame runs for the clock: the registry's archers stand still (the screen itself is
    // not paused), so nobody dies and frames stay cheap.
    void freezeArchers() { SpriteManager::getInstance()->pauseAllArcher(true); }
    // The computer archers only: the player's archer still moves, turns and shoots.
    void freezeRivals() {
        for (const auto& archer : SpriteManager::getInstance()->getArchers())
            if (archer->getIsAI())
                archer->setIsCanMove(false);
    }
    ArcherSprite* player() const { return game()->getPlayerArcher(); }
    // One blow of full health is not always enough. After a resurrection three charges each absorb
    // a blow, so it takes three passes to use them up and a fourth to kill.
    void killPlayer() {
        ArcherSprite* me = player();
        while (me->getIsAlive())
            me->getDamage(me->getHp());
    }
    // Null means that no offer is open, which several tests check for as a result in its own
    // right.
    GiftLayer* gift() const { return layer<GiftLayer>("GiftLayer"); }

    void tapNode(const std::string& name) { tapNamed(ui(), name); }
    // Lets a dialog's 0.2 s grow finish, so its buttons are where they will be touched.
    void openDialogs() { step(15); }

    // The panel can hold other children, so they are filtered by type. Child order is kept,
    // because the slots are later compared with this list one by one.
    std::vector<PropNode*> reelsOnPanel() const {
        std::vector<PropNode*> reels;
        for (const auto& child : node("panel_prop")->getChildren())
            if (auto* reel = dynamic_cast<PropNode*>(child.get()))
                reels.push_back(reel);
        return reels;
    }

    DataManager& profile() const { return DataManager::getInstance(); }
};

// --- The layout -----------------------------------------------------------------------------

TEST_F(GameLayerTest, TheLayoutHoldsEveryNodeOfTheScreenAndLoadsWithoutAReport) {
    struct NamedNode {
        const char* name;
        const char* kind;
    };
    const NamedNode nodes[] = {
        {"panel_pause", "panel"},
        {"img_pause", "image"},
        {"panel_over", "panel"},
        {"img_over", "image"},
        {"panel_joystick", "panel"},
        {"panel_prop", "panel"},
        {"btn_refushProp", "button"},
        {"btn_shoot", "button"},
        {"btn_set", "button"},
        {"btn_daoju_1", "button"},
        {"btn_daoju_2", "button"},
        {"btn_pause_main", "button"},
        {"btn_pause_replay", "button"},
        {"btn_pause_continue", "button"},
        {"btn_over_main", "button"},
        {"btn_over_replay", "button"},
        {"loadingBar_exp", "progress"},
        {"atlasLabel_lv", "digits"},
        {"atlasLabel_time", "digits"},
        {"atlasLabel_daoju_1", "digits"},
        {"atlasLabel_daoju_2", "digits"},
        {"text_name_1", "text"},
        {"text_name_2", "text"},
        {"text_name_3", "text"},
        {"text_name_4", "text"},
        {"atlasLabel_score_1", "digits"},
        {"atlasLabel_score_2", "digits"},
        {"atlasLabel_score_3", "digits"},
        {"atlasLabel_score_4", "digits"},
        {"img_over_title", "image"},
        {"atlasLabel_over_score", "digits"},
        {"atlasLabel_over_bestScore", "digits"},
        {"img_set", "image"},
        {"img_over_score", "image"},
        {"img_over_bestscore", "image"},
    };
    eng::RefPtr<eng::Node> file = eng::loadLayout("GameLayer.csb");
    ASSERT_NE(file, nullptr);
    // Comparing with an empty list instead of a count puts the text of any report into the failure
    // message.
    EXPECT_EQ(problems(), std::vector<std::string>{});
    for (const NamedNode& n : nodes) {
        // The type is checked as well as the name, since a node of another kind under the right
        // name would still fail a typed lookup.
        eng::Node* found = find(file.get(), n.name);
        ASSERT_NE(found, nullptr) << n.name;
        EXPECT_EQ(test::kindOf(found), n.kind) << n.name;
    }
    for (const char* dialog : {"panel_pause", "panel_over"}) {
        eng::Node* root = find(file.get(), dialog);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->isVisible()) << dialog << " is up before anything opened it";
    }
    // The dialog helpers look the content up among the root's direct children only.
    EXPECT_NE(find(file.get(), "panel_pause")->getChildByName("img_pause"), nullptr);
    EXPECT_NE(find(file.get(), "panel_over")->getChildByName("img_over"), nullptr);
}

TEST_F(GameLayerTest, TheScreenIsBuiltCleanlyWithItsStartValues) {
    // The number is added to the stored count and does not replace it: a fresh profile holds 1 of
    // each item, so 1 + 3 = 4. It has to happen before the match is built, because the labels are
    // checked without any further update.
    DataManager::getInstance().setDaojuNum(2, 3);  // 1 heart refill, 4 shields
    GameLayer* match = startMatch(2);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(problems(), std::vector<std::string>{});

    EXPECT_EQ(match->getFireMode(), 2);
    EXPECT_FALSE(match->getIsPause());
    EXPECT_FALSE(match->getIsGameOver());
    // Fifteen is a starting value that stands for no place found yet. It stays until the ranking
    // board finds the player among the first nine.
    EXPECT_EQ(match->getPlayerRank(), 15);
    EXPECT_EQ(match->getRemainingTime(), 600.0f);
    EXPECT_EQ(label("atlasLabel_lv"), "1");
    // Minutes and seconds are parted by a slash, two digits each.
    EXPECT_EQ(label("atlasLabel_time"), "10/00");
    EXPECT_EQ(label("atlasLabel_daoju_1"), "1");
    EXPECT_EQ(label("atlasLabel_daoju_2"), "4");
    EXPECT_EQ(match->getHeartItemCount(), 1);
    EXPECT_EQ(match->getShieldItemCount(), 4);
    EXPECT_EQ(node<eng::ProgressBar>("loadingBar_exp")->getPercent(), 0.0f);
    EXPECT_EQ(picture("img_set"), "yxsousuo.png");
    EXPECT_EQ(picture("img_over_score"), "shengli_5.png");
    EXPECT_EQ(picture("img_over_bestscore"), "shengli_35.png");
    EXPECT_EQ(node<eng::Button>("btn_over_main")->getNormalPicture().getName(), "shengli_8.png");
    EXPECT_EQ(node<eng::Button>("btn_over_replay")->getNormalPicture().getName(), "shengli_4.png");

    // The map under the layout, the player's archer taken from it.
    ASSERT_NE(match->getGameMap(), nullptr);
    EXPECT_EQ(match->getGameMap()->getParent(), match);
    // The lower order draws the map beneath the buttons and dialogs.
    EXPECT_LT(match->getGameMap()->getLocalZOrder(), ui()->getLocalZOrder());
    // The screen and the registry must name the same archer, because the tests reach the player
    // through the screen while freezing and scoring go through the registry.
    EXPECT_EQ(match->getPlayerArcher(), SpriteManager::getInstance()->getPlayerArcher());
    ASSERT_NE(match->getPlayerArcher(), nullptr);

    // The stick sits in its panel with its centre 140 x 100 from the screen's lower left.
    JoyStick* stick = match->getJoyStick();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->getParent(), node("panel_joystick"));
    // The centre is given in the stick's own coordinates, so it is converted before it is compared
    // with canvas points. The steering tests touch around this same 140 x 100 point.
    const eng::Vec2 centre = stick->convertToWorldSpace(stick->getCenterPoint());
    EXPECT_FLOAT_EQ(centre.x, 140.0f);
    EXPECT_FLOAT_EQ(centre.y, 100.0f);

    // Each item button sparkles from its middle.
    for (const char* name : {"btn_daoju_1", "btn_daoju_2"}) {
        // Counting the emitters, not just finding one, also catches an effect that was added
        // twice.
        int sparkles = 0;
        for (const auto& child : node(name)->getChildren()) {
            if (auto* effect = dynamic_cast<eng::ParticleEmitter*>(child.get())) {
                ++sparkles;
                EXPECT_EQ(effect->getPosition().x, 40.0f);
                EXPECT_EQ(effect->getPosition().y, 40.0f);
            }
        }
        EXPECT_EQ(sparkles, 1) << name;
    }
}

// Overlapping boxes would let one finger reach two controls, or leave one of them covered.
// Opposite corners are taken to canvas coordinates, so the position and scale of the parent nodes
// count too.
TEST_F(GameLayerTest, TheControlsStandApartOnTheCanvas) {
    startMatch(1);
    const eng::Rect canvas{0, 0, 960, 540};
    const char* controls[] = {"btn_set",     "btn_refushProp", "btn_shoot",
                              "btn_daoju_1", "btn_daoju_2",    "panel_joystick"};
    std::vector<eng::Rect> boxes;
    for (const char* name : controls) {
        eng::Node* control = node(name);
        ASSERT_NE(control, nullptr) << name;
        const eng::Size size = control->getContentSize();
        const eng::Vec2 low = control->convertToWorldSpace({0, 0});
        const eng::Vec2 high = control->convertToWorldSpace({size.width, size.height});
        const eng::Rect box{low.x, low.y, high.x - low.x, high.y - low.y};
        EXPECT_TRUE(canvas.containsPoint(low) && canvas.containsPoint(high)) << name;
        // Each box is compared with those before it, so the six controls make 15 pairs, each
        // tested once. The two lists grow in step, which keeps controls[i] the right name for
        // boxes[i].
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_FALSE(boxes[i].intersectsRect(box)) << name << " overlaps " << controls[i];
        boxes.push_back(box);
    }
}

// --- The clock ------------------------------------------------------------------------------

TEST_F(GameLayerTest, TheClockRunsTenMinutesThenEndsTheMatchOnceAndTheBackKeyStillPauses) {
    GameLayer* match = startMatch(1);
    freezeArchers();
    EXPECT_EQ(label("atlasLabel_time"), "10/00");
    step(1);
    // After one frame 599.98 s remain. The fraction is dropped, not rounded, so 599 shows as nine
    // minutes and 59 seconds.
    EXPECT_EQ(label("atlasLabel_time"), "09/59");

    // Stopping just under 60.5 leaves a value that cuts down to 60, the last whole second still
    // shown with a minute.
    while (match->getRemainingTime() > 60.5f)
        step(1);
    EXPECT_EQ(label("atlasLabel_time"), "01/00");
    while (match->getRemainingTime() >= 60.0f)
        step(1);
    EXPECT_EQ(label("atlasLabel_time"), "00/59");

    int frames = 0;
    // About 60 s remain here and the limit is 3660 frames, or 61 s, so a match that never ends
    // fails the test instead of looping for good.
    while (!match->getIsGameOver() && frames < 60 * 61) {
        // Checked before each step: the frame that brings the clock to 0 must also be the one that
        // ends the match.
        ASSERT_GT(match->getRemainingTime(), 0.0f) << "the clock reached 0 without ending";
        step(1);
        ++frames;
    }
    ASSERT_TRUE(match->getIsGameOver());
    // Repeated steps of 1/60 cannot be counted on to land exactly on 0 in floating point, so exact
    // equality requires the last step to be held at 0.
    EXPECT_EQ(match->getRemainingTime(), 0.0f);
    EXPECT_EQ(label("atlasLabel_time"), "00/00");
    EXPECT_TRUE(node("panel_over")->isVisible());
    // This title goes with the clock running out; a declined resurrection shows shengli_28.png
    // instead.
    EXPECT_EQ(picture("img_over_title"), "shengli_21.png");
    EXPECT_EQ(profile().getPlayTimes(), 1);
    EXPECT_EQ(profile().getSurvivalTime(), 600);

    step(120);  // the clock stands still and nothing is recorded again
    EXPECT_EQ(profile().getPlayTimes(), 1);
    EXPECT_EQ(label("atlasLabel_time"), "00/00");

    // Over but not paused: the back key still brings up the pause dialog.
    EXPECT_FALSE(match->getIsPause());
    input().keyReleased(eng::KeyCode::Back);
    EXPECT_TRUE(match->getIsPause());
    EXPECT_TRUE(node("panel_pause")->isVisible());
}

TEST_F(GameLayerTest, DyingWithTimeLeftAndDecliningTheOfferRecordsTheSecondsSurvived) {
    GameLayer* match = startMatch(1);
    freezeArchers();
    while (match->getRemainingTime() > 476.6f)
        step(1);
    killPlayer();
    EXPECT_TRUE(match->getIsPause());
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), kResurrectionPack);

    SceneManager::getInstance()->gameOver();  // what declining the offer does
    EXPECT_TRUE(match->getIsGameOver());
    EXPECT_EQ(picture("img_over_title"), "shengli_28.png");
    EXPECT_EQ(profile().getSurvivalTime(), 124);
    EXPECT_EQ(profile().getPlayTimes(), 1);
}

// --- Game over and the profile --------------------------------------------------------------

struct RecordCase {
    int bestBefore;
    int score;
    const char* bestShown;
};

TEST_F(GameLayerTest, GameOverRecordsTheMatchOnceEvenWhenReachedTwice) {
    // The stored best changes only when it is beaten: 320 leaves 500 standing but replaces 100,
    // and the dialog must already show the updated value.
    const RecordCase cases[] = {{500, 320, "500"}, {100, 320, "320"}};
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.bestBefore);
        // Each case needs an empty profile, because the play count is expected to be exactly 1
        // both times.
        restart(true);
        profile().setBestScore(c.bestBefore);
        // Kills add up over matches while the best is kept apart: 6 before and 4 now make a total
        // of 10, with 4 as the best single match.
        profile().setTotalKillNum(6);
        GameLayer* match = startMatch(1);
        freezeArchers();
        player()->setKillNum(4);
        for (const auto& archer : SpriteManager::getInstance()->getArchers())
            archer->setScore(archer.get() == player() ? c.score : 0);  // the player leads
        // The screen keeps its own score, which arrives through the router. The setScore calls
        // above only feed the ranking, so both are needed for the final score and for rank 1.
        SceneManager::getInstance()->updateArcherExpLv(3, 20, c.score, false);
        // Ninety frames leave about 598.5 s, cut to 598, so 600 - 598 counts 2 s survived although
        // 1.5 s have passed. They also give the board time to find the player in first place.
        step(90);
        const int survived = 600 - static_cast<int>(match->getRemainingTime());
        ASSERT_EQ(survived, 2);

        match->gameOver(false);
        // The clock's end arriving in the same frame as a declined offer changes nothing.
        match->gameOver(true);
        // The first call decides: the title still belongs to false, and the play count and kills
        // below have not been added twice.
        EXPECT_EQ(picture("img_over_title"), "shengli_28.png");
        EXPECT_EQ(label("atlasLabel_over_score"), std::to_string(c.score));
        EXPECT_EQ(label("atlasLabel_over_bestScore"), c.bestShown);
        EXPECT_EQ(profile().getPlayTimes(), 1);
        EXPECT_EQ(profile().getTotalKillNum(), 10);
        EXPECT_EQ(profile().getBestKillNum(), 4);
        EXPECT_EQ(profile().getSurvivalTime(), 2);
        EXPECT_EQ(profile().getBestRank(), 1);
        // Reading the store directly shows that the values were written out and not just kept in
        // memory. The fallback of -1 cannot be mistaken for a real count.
        EXPECT_EQ(storedInt("playTimes", -1), 1);
        EXPECT_EQ(storedInt("totalKillNum", -1), 10);
    }
}

// --- The ranking board ----------------------------------------------------------------------

TEST_F(GameLayerTest, TheBoardShowsTheFourLeadersFromTheSecondFrameOnEverySecondFrame) {
    GameLayer* match = startMatch(1);
    freezeArchers();
    // This is a reference to the registry's own list, and the test goes on using index 0 as the
    // player after the board has run. Ranking must therefore leave the order of this list alone.
    const auto& archers = SpriteManager::getInstance()->getArchers();
    // With ten archers the scores run 0, 10, up to 90, so the leaders stand at the end of the list
    // and the expected order is the reverse of the stored one.
    for (std::size_t i = 0; i < archers.size(); ++i)
        archers[i]->setScore(10 * static_cast<int>(i));  // the player last

    step(1);
    EXPECT_EQ(label("atlasLabel_score_1"), "0") << "the board ran on the first frame";
    step(1);
    for (int k = 1; k <= 4; ++k) {
        // For k = 1 this is index 9 with 90 points, for k = 4 index 6 with 60.
        const ArcherSprite* leader = archers[archers.size() - static_cast<std::size_t>(k)].get();
        EXPECT_EQ(node<eng::TextLabel>("text_name_" + std::to_string(k))->getText(),
                  profile().getPlayerNameByIndex(leader->getNameIndex()));
        EXPECT_EQ(label("atlasLabel_score_" + std::to_string(k)),
                  std::to_string(leader->getScore()));
    }
    EXPECT_EQ(match->getPlayerRank(), 15);  // tenth: never among the first nine

    // 85 falls between 90 and 80, which makes the player second once the board runs again on the
    // fourth frame.
    archers[0]->setScore(85);
    step(1);
    EXPECT_EQ(match->getPlayerRank(), 15) << "the board ran on the third frame";
    step(1);
    EXPECT_EQ(match->getPlayerRank(), 2);
    EXPECT_EQ(label("atlasLabel_score_2"), "85");

    archers[0]->setScore(0);  // back to tenth: the last place found stays
    // Two frames are sure to include one run of the board, so the unchanged rank is a result and
    // not a skipped update.
    step(2);
    EXPECT_EQ(match->getPlayerRank(), 2);
}

// A smaller rank is better, so recording 15 cannot improve on the default best of 10. The rivals
// all get 100 points and the player none, which keeps the player tenth.
TEST_F(GameLayerTest, APlayerNeverAmongTheFirstNineRecordsFifteenWhichTheDefaultBestIgnores) {
    GameLayer* match = startMatch(1);
    freezeArchers();
    for (const auto& archer : SpriteManager::getInstance()->getArchers())
        if (archer->getIsAI())
            archer->setScore(100);
    step(10);
    EXPECT_EQ(match->getPlayerRank(), 15);
    match->gameOver(false);
    EXPECT_EQ(profile().getBestRank(), 10);
}

// --- Level and experience -------------------------------------------------------------------

TEST_F(GameLayerTest, TheBadgeAndBarShowLevelAndExperience) {
    struct Case {
        int level, exp;
        float percent;
    };
    // A level needs 100 times its number in experience: 150 of 300 at level 3 is 50 percent, 199
    // of 200 at level 2 is 99.5, and 300 of 1200 at level 12 is 25.
    const Case cases[] = {{3, 150, 50.0f}, {1, 0, 0.0f}, {2, 199, 99.5f}, {12, 300, 25.0f}};
    GameLayer* match = startMatch(1);
    for (const Case& c : cases) {
        // No frame is stepped before the checks, so the badge, the bar and the score have to
        // change within the call itself.
        SceneManager::getInstance()->updateArcherExpLv(c.level, c.exp, 40, false);
        EXPECT_EQ(label("atlasLabel_lv"), std::to_string(c.level));
        EXPECT_FLOAT_EQ(node<eng::ProgressBar>("loadingBar_exp")->getPercent(), c.percent);
        EXPECT_EQ(match->getScore(), 40);
    }
}

// --- Items ----------------------------------------------------------------------------------

TEST_F(GameLayerTest, TheHeartItemIsSpentOnlyWhenItRefills) {
    GameLayer* match = startMatch(1);
    freezeRivals();
    const int clicks = clickSounds();
    tapNode("btn_daoju_1");  // hearts full: nothing to refill
    EXPECT_EQ(clickSounds(), clicks + 1);
    EXPECT_EQ(match->getHeartItemCount(), 1);
    EXPECT_EQ(label("atlasLabel_daoju_1"), "1");
    EXPECT_EQ(profile().getDaojuNum(1), 1);
    EXPECT_FALSE(match->getIsPause());
    ASSERT_NE(match->getNotice(), nullptr) << "the player is told it did nothing";
    EXPECT_EQ(noticeText(match), "Hearts already full");
    stepSeconds(2.0f);
    EXPECT_EQ(match->getNotice(), nullptr) << "the notice is brief";

    player()->getDamage(1.0f);
    ASSERT_LT(player()->getHp(), static_cast<float>(player()->getMaxHp()));
    tapNode("btn_daoju_1");
    EXPECT_EQ(player()->getHp(), static_cast<float>(player()->getMaxHp()));
    EXPECT_EQ(match->getNotice(), nullptr) << "a refill needs no word";
    EXPECT_EQ(match->getHeartItemCount(), 0);
    EXPECT_EQ(label("atlasLabel_daoju_1"), "0");
    EXPECT_EQ(storedInt("daoju_num_1", -1), 0);
}

TEST_F(GameLayerTest, TheShieldItemIsSpentOnlyWhenNoChargesAreLeft) {
    profile().setDaojuNum(2, 1);
    GameLayer* match = startMatch(1);
    freezeRivals();
    tapNode("btn_daoju_2");
    EXPECT_EQ(player()->getWuDiCount(), 3);
    EXPECT_EQ(match->getShieldItemCount(), 1);
    EXPECT_EQ(label("atlasLabel_daoju_2"), "1");

    EXPECT_EQ(match->getNotice(), nullptr);
    player()->getDamage(1.0f);  // takes a charge, two are left
    tapNode("btn_daoju_2");
    EXPECT_EQ(noticeText(match), "Shield still up");
    EXPECT_EQ(player()->getWuDiCount(), 2);
    EXPECT_EQ(match->getShieldItemCount(), 1);
    EXPECT_EQ(label("atlasLabel_daoju_2"), "1");
    EXPECT_EQ(profile().getDaojuNum(2), 1);
}

// A tap with nothing left opens the pack that holds that item. The match waits meanwhile, and
// claiming must both refill the stored count and refresh the labels of the running match.
TEST_F(GameLayerTest, AnItemAtZeroPausesTheMatchAndClaimingItsPackResumesWithFreshCounts) {
    struct Case {
        const char* button;
        int item;
        int pack;
    };
    const Case cases[] = {{"btn_daoju_1", 1, 6}, {"btn_daoju_2", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        restart(true);
        // Adding -1 to the one item of a fresh profile brings the count to 0.
        profile().setDaojuNum(c.item, -1);
        GameLayer* match = startMatch(1);
        tapNode(c.button);
        EXPECT_TRUE(match->getIsPause());
        EXPECT_FALSE(player()->getIsCanMove());
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getGiftType(), c.pack);
        const float clock = match->getRemainingTime();
        // Fifteen frames are 0.25 s, longer than the dialog's growth and long enough for a clock
        // that still ran to show it in the next check.
        openDialogs();
        EXPECT_EQ(match->getRemainingTime(), clock);

        tapNamed(gift(), "btn_lingqu");
        settle();
        EXPECT_EQ(gift(), nullptr);
        EXPECT_FALSE(match->getIsPause());
        EXPECT_TRUE(player()->getIsCanMove());
        // The pack adds five to the empty item, 0 + 5, while the other item keeps its starting 1.
        const int heart = c.item == 1 ? 5 : 1;
        const int shield = c.item == 2 ? 5 : 1;
        EXPECT_EQ(match->getHeartItemCount(), heart);
        EXPECT_EQ(match->getShieldItemCount(), shield);
        EXPECT_EQ(label("atlasLabel_daoju_1"), std::to_string(heart));
        EXPECT_EQ(label("atlasLabel_daoju_2"), std::to_string(shield));
    }
}

// --- Shooting -------------------------------------------------------------------------------

// A volley was asked for and left: the archer's cooldown was just set.
bool justShot(const ArcherSprite* archer) {
    // A shot sets the cooldown to about 0.3 s, so this holds for roughly two frames afterwards.
    // Ask right after the touch; the 30 frames stepped between checks, 0.5 s, clear it again.
    return archer->getShootCooldown() > 0.25f;
}

TEST_F(GameLayerTest, FireModeOneShootsOnlyWhenTheFingerLiftsOnTheButton) {
    startMatch(1);
    freezeRivals();
    auto* shoot = node<eng::Button>("btn_shoot");
    const eng::Vec2 on = centreOf(shoot);
    // This point has to lie outside the shoot button, or the lift there would count as a normal
    // release.
    const eng::Vec2 off{480.0f, 40.0f};

    const int clicks = clickSounds();
    input().touchBegan(1, on);
    EXPECT_EQ(clickSounds(), clicks + 1);
    EXPECT_FLOAT_EQ(shoot->getScale(), 0.95f);
    EXPECT_FALSE(justShot(player())) << "a press shot";
    // Half a second outlasts the cooldown, so a shot made by holding or moving would set it again
    // and be noticed.
    step(30);
    input().touchMoved(1, {on.x + 4, on.y});
    EXPECT_FALSE(justShot(player())) << "holding shot";
    input().touchEnded(1, on);
    EXPECT_TRUE(justShot(player())) << "the lift on the button did not shoot";
    EXPECT_FLOAT_EQ(shoot->getScale(), 1.0f);

    step(30);
    input().touchBegan(1, on);
    input().touchMoved(1, off);
    input().touchEnded(1, off);  // the widget cancels a lift away from it
    EXPECT_FALSE(justShot(player())) << "a lift beside the button shot";
    EXPECT_FLOAT_EQ(shoot->getScale(), 1.0f);

    // The cancel also ended the hold: a later press and lift shoots as usual.
    step(30);
    // A tap is a press and a lift at the button's centre. If the cancelled touch had left the
    // button held, this one would not behave like a first press.
    tap(shoot);
    EXPECT_TRUE(justShot(player()));
}

// Shots are asked for by touch events and not by frames: the press fires, a finger held still does
// not fire again once the cooldown is over, and each move asks anew.
TEST_F(GameLayerTest, FireModeTwoShootsOnPressAndOnEveryMoveButNotOnLift) {
    startMatch(2);
    freezeRivals();
    auto* shoot = node<eng::Button>("btn_shoot");
    const eng::Vec2 on = centreOf(shoot);

    input().touchBegan(1, on);
    EXPECT_TRUE(justShot(player())) << "the press did not shoot";
    step(30);  // past the 0.3 s cooldown, still held
    EXPECT_FALSE(justShot(player()));
    // The offset of 3 points keeps the finger on the button, so this is a move within it and not a
    // cancel.
    input().touchMoved(1, {on.x + 3, on.y + 3});
    EXPECT_TRUE(justShot(player())) << "a move while held did not ask again";
    step(30);
    input().touchEnded(1, {on.x + 3, on.y + 3});
    EXPECT_FALSE(justShot(player())) << "the lift shot";
    EXPECT_FLOAT_EQ(shoot->getScale(), 1.0f);
}

// --- Pause and the back key -----------------------------------------------------------------

TEST_F(GameLayerTest, PausingStopsTheClockAndTheArchersUntilContinue) {
    struct Case {
        const char* how;
        bool key;
    };
    for (const Case c : {Case{"btn_set", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.how);
        restart(false);
        GameLayer* match = startMatch(1);
        // One frame brings the label to 09/59, the value that must still be there after the pause.
        step(1);
        input().keyReleased(eng::KeyCode::Space);  // not a key the screen takes
        EXPECT_FALSE(match->getIsPause());
        if (c.key)
            input().keyReleased(eng::KeyCode::Back);
        else
            tapNode("btn_set");
        EXPECT_TRUE(match->getIsPause());
        EXPECT_TRUE(node("panel_pause")->isVisible());
        // The pause has to reach each registered archer, rivals as well as the player, or the
        // fight would go on behind the dialog.
        for (const auto& archer : SpriteManager::getInstance()->getArchers())
            EXPECT_FALSE(archer->getIsCanMove());
        const float clock = match->getRemainingTime();
        openDialogs();
        EXPECT_EQ(match->getRemainingTime(), clock);
        EXPECT_EQ(label("atlasLabel_time"), "09/59");

        // A second back key while paused is ignored: the open dialog is not grown again.
        ASSERT_FLOAT_EQ(node("img_pause")->getScale(), 1.0f);
        input().keyReleased(eng::KeyCode::Back);
        // No frame runs between the key and this check, so growth started afresh would still show
        // as a scale below 1.
        EXPECT_FLOAT_EQ(node("img_pause")->getScale(), 1.0f);

        // Play resumes with the tap itself, while the panel may take until settle() to disappear.
        // That is why the flags are checked before it and the panel's visibility after it.
        tapNode("btn_pause_continue");
        EXPECT_FALSE(match->getIsPause());
        EXPECT_TRUE(player()->getIsCanMove());
        settle();
        EXPECT_FALSE(node("panel_pause")->isVisible());
        EXPECT_LT(match->getRemainingTime(), clock);
    }
}

// The same two choices are offered by the pause and the game-over dialogs, so both routes are
// driven. After the tap the old match may be gone, and its pointer must not be used again.
TEST_F(GameLayerTest, ReplayStartsANewMatchWithTheSameFireModeAndMainGoesToTheMenu) {
    struct Case {
        const char* button;
        bool fromOver;
        bool toMenu;
    };
    const Case cases[] = {{"btn_pause_replay", false, false},
                          {"btn_over_replay", true, false},
                          {"btn_pause_main", false, true},
                          {"btn_over_main", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        restart(false);
        // Fire mode 2 differs from the 1 used in most tests, so a replay that fell back to a fixed
        // mode would be caught.
        GameLayer* match = startMatch(2);
        step(30);
        if (c.fromOver)
            match->gameOver(true);
        else
            tapNode("btn_set");
        openDialogs();
        tapNode(c.button);
        step(1);
        if (c.toMenu) {
            EXPECT_EQ(countLayers("GameLayer"), 0);
            EXPECT_NE(layer<MainLayer>("MainLayer"), nullptr);
            continue;
        }
        // Exactly one layer means that the old match was removed and not left running under the
        // new one.
        ASSERT_EQ(countLayers("GameLayer"), 1);
        GameLayer* again = game();
        EXPECT_EQ(again->getFireMode(), 2);
        EXPECT_FALSE(again->getIsPause());
        EXPECT_FALSE(again->getIsGameOver());
        // The label is past 10/00 because the new match has already run its first frame within the
        // step above.
        EXPECT_EQ(label("atlasLabel_time"), "09/59");
        // The registry outlives a single match, so it must now hold the new player and not the one
        // from the match just left.
        EXPECT_EQ(SpriteManager::getInstance()->getPlayerArcher(), again->getPlayerArcher());
        EXPECT_TRUE(again->getPlayerArcher()->getIsCanMove());
    }
}

// --- Resurrection ---------------------------------------------------------------------------

TEST_F(GameLayerTest, ThePlayersDeathOffersResurrectionEveryTimeAndTheGrantResumes) {
    GameLayer* match = startMatch(1);
    freezeRivals();
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        killPlayer();
        EXPECT_TRUE(match->getIsPause());
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getGiftType(), kResurrectionPack);
        SceneManager::getInstance()->removeLayerByName("GiftLayer");
        SceneManager::getInstance()->resurrectPlayer();
        EXPECT_TRUE(player()->getIsAlive());
        EXPECT_EQ(player()->getWuDiCount(), 3);
        EXPECT_FALSE(match->getIsPause());
        EXPECT_TRUE(player()->getIsCanMove());
        step(2);
    }
}

// Death while a dialog is already open must not put an offer on top of it. The end of a match does
// not set the pause flag, hence the expected value of !over, and its one recorded play must not
// become two.
TEST_F(GameLayerTest, NoOfferComesWhilePausedOrAfterTheEnd) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over" : "paused");
        restart(false);
        GameLayer* match = startMatch(1);
        if (over)
            match->gameOver(true);
        else
            tapNode("btn_set");
        killPlayer();
        EXPECT_EQ(gift(), nullptr);
        EXPECT_EQ(match->getIsPause(), !over);
        EXPECT_EQ(profile().getPlayTimes(), over ? 1 : 0);
    }
}

// --- The prop choice ------------------------------------------------------------------------

TEST_F(GameLayerTest, EveryMatchOpensWithThreeDifferentPropsOnReelsInThePanel) {
    GameLayer* match = startMatch(1);
    EXPECT_TRUE(node("panel_prop")->isVisible());
    const std::vector<PropNode*> reels = reelsOnPanel();
    ASSERT_EQ(reels.size(), 3u);
    std::set<int> ids;
    for (int slot = 0; slot < 3; ++slot) {
        PropNode* reel = match->getPropNode(slot);
        ASSERT_EQ(reel, reels[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(reel->getPosition().x, 75.0f + 140.0f * static_cast<float>(slot));
        EXPECT_EQ(reel->getPosition().y, 85.0f);
        EXPECT_EQ(reel->getPropId(), match->getPropIds()[static_cast<std::size_t>(slot)]);
        EXPECT_TRUE(reel->getIsSpinning());
        EXPECT_GE(reel->getPropId(), 0);
        EXPECT_LT(reel->getPropId(), kPropCount);
        ids.insert(reel->getPropId());
    }
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(GameLayerTest, EachDealingDrawsThreeDistinctIdsInOrderFromTheSharedRandomSource) {
    GameLayer* match = startMatch(1);
    for (long seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        eng::seedRandom(seed);
        std::vector<int> expected;
        while (expected.size() < 3) {
            const int id = eng::randomInt(kPropCount);
            if (std::find(expected.begin(), expected.end(), id) == expected.end())
                expected.push_back(id);
        }
        eng::seedRandom(seed);
        match->showProp(true);
        const auto& ids = match->getPropIds();
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), expected);
        EXPECT_EQ(reelsOnPanel().size(), 3u);
    }
}

TEST_F(GameLayerTest, ALevelGainedDealsFreshReelsInPlaceOfUnchosenOnes) {
    GameLayer* match = startMatch(1);
    freezeRivals();
    // These references keep the old reels alive after the panel drops them; with plain pointers,
    // asking for their parent below would read freed memory.
    std::vector<eng::RefPtr<PropNode>> before;
    for (int slot = 0; slot < 3; ++slot)
        before.emplace_back(match->getPropNode(slot));

    SceneManager::getInstance()->showProp(false);  // hidden, not chosen: the reels stay
    EXPECT_FALSE(node("panel_prop")->isVisible());
    EXPECT_EQ(before[0]->getParent(), node("panel_prop"));

    // Ten experience pellets' worth: level 2, reported through the router.
    for (int i = 0; i < 10; ++i)
        player()->addExp(1.0f);
    ASSERT_EQ(player()->getArcherLv(), 2);
    EXPECT_EQ(label("atlasLabel_lv"), "2");
    EXPECT_TRUE(node("panel_prop")->isVisible());
    // A null parent shows that the old reel was taken off the panel, not merely hidden behind the
    // new one.
    for (const auto& old : before)
        EXPECT_EQ(old->getParent(), nullptr);
    const std::vector<PropNode*> reels = reelsOnPanel();
    ASSERT_EQ(reels.size(), 3u);
    for (PropNode* reel : reels)
        EXPECT_TRUE(reel->getIsSpinning());
}

TEST_F(GameLayerTest, TouchingAReelAppliesItsPropAndHidesTheWholeChoice) {
    GameLayer* match = startMatch(1);
    freezeRivals();
    PropNode* chosen = match->getPropNode(1);
    chosen->setPropId(test::propWith(PropEffect::BackArrow));
    ASSERT_EQ(player()->getBackBulletNum(), 0);

    tap(chosen);  // still spinning: the touch chooses at once
    EXPECT_TRUE(chosen->getIsChosen());
    EXPECT_EQ(player()->getBackBulletNum(), 1);
    EXPECT_FALSE(node("panel_prop")->isVisible());

    // The other two went with the panel: touching where they stand picks nothing.
    match->getPropNode(0)->setPropId(test::propWith(PropEffect::FrontArrow));
    tap(match->getPropNode(0));
    EXPECT_FALSE(match->getPropNode(0)->getIsChosen());
    EXPECT_EQ(player()->getFrontBulletNum(), 1);
}

TEST_F(GameLayerTest, TheRefreshButtonOffersAFreshChoiceWithoutPausing) {
    GameLayer* match = startMatch(1);
    tapNode("btn_refushProp");
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getGiftType(), kFreshPropsPack);
    EXPECT_FALSE(match->getIsPause());
    const float clock = match->getRemainingTime();
    step(5);
    EXPECT_LT(match->getRemainingTime(), clock);
}

// --- Steering -------------------------------------------------------------------------------

TEST_F(GameLayerTest, TheStickMovesTheArcherAndTurnsItOnlyWhenPushedPastTwentyFivePoints) {
    struct Case {
        eng::Vec2 offset;
        bool turns;
        float heading;
    };
    // From the player's start near the lower-left corner, only steps right or up are free.
    const Case cases[] = {
        {{20.0f, 0.0f}, false, 0.0f},      {{0.0f, 24.0f}, false, 0.0f},
        {{0.0f, 50.0f}, true, kTwoPi / 4}, {{30.0f, 30.0f}, true, kTwoPi / 8},
        {{40.0f, 0.0f}, true, 0.0f},
    };
    startMatch(1);
    freezeRivals();
    const eng::Vec2 centre{140.0f, 100.0f};
    // The archer is not put back between cases, so each starts with the position and aim the last
    // one left. The final case turns from an eighth of a turn to 0, which an aim left untouched
    // would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        const float aimBefore = player()->getTargetDirection();
        const eng::Vec2 from = player()->getPosition();
        // Finger 3 belongs to the stick, apart from the finger 1 used for shooting. It lands
        // directly at the offset, so no move is needed to push the stick.
        input().touchBegan(3, centre + c.offset);
        ASSERT_TRUE(game()->getJoyStick()->getIsTouch());
        step(1);
        const eng::Vec2 moved = player()->getPosition() - from;
        // The direction of the step is compared with that of the push, which holds below 25 points
        // too: a light push moves the archer without turning it.
        EXPECT_NEAR(std::atan2(moved.y, moved.x), std::atan2(c.offset.y, c.offset.x), 1e-3);
        EXPECT_GT(moved.length(), 5.0f);
        if (c.turns)
            EXPECT_NEAR(player()->getTargetDirection(), c.heading, 1e-5f);
        else
            EXPECT_EQ(player()->getTargetDirection(), aimBefore);
        EXPECT_EQ(player()->getArcherStatus(), ArcherSprite::kRunning);
        input().touchEnded(3, centre + c.offset);
        // The lift takes effect on the next frame, when the screen reads the stick again.
        step(1);
        EXPECT_EQ(player()->getArcherStatus(), ArcherSprite::kStanding);
    }
}

// The angle between two vectors alone cannot tell up from down. A push of (0,-60) is a quarter
// turn from the x axis, so below it the heading becomes 2pi - pi/2, three quarters of a turn;
// (-30,-30) gives 2pi - 3pi/4, five eighths.
TEST_F(GameLayerTest, TheStickPushedDownwardGivesAHeadingPastPi) {
    startMatch(1);
    freezeRivals();
    input().touchBegan(3, {140.0f, 40.0f});
    step(1);
    EXPECT_NEAR(player()->getTargetDirection(), 3.0f * kTwoPi / 4, 1e-5f);
    input().touchMoved(3, {110.0f, 70.0f});  // 45 degrees below the left
    step(1);
    EXPECT_NEAR(player()->getTargetDirection(), 5.0f * kTwoPi / 8, 1e-5f);
}

// At the centre the push is a zero vector without a direction, so position and aim must stay
// exactly as they were. Standing is tied to the finger lifting, not to the length of the push, so
// the archer keeps its running status until then.
TEST_F(GameLayerTest, AFingerHeldOnTheStickCentreNeitherMovesNorTurnsNorStands) {
    startMatch(1);
    freezeRivals();
    const eng::Vec2 centre{140.0f, 100.0f};
    // A real push comes first, so that there is a running status and a turned aim for the centre
    // to leave unchanged.
    input().touchBegan(3, centre + eng::Vec2{0.0f, 40.0f});
    step(1);
    ASSERT_EQ(player()->getArcherStatus(), ArcherSprite::kRunning);
    const float aim = player()->getTargetDirection();
    const eng::Vec2 at = player()->getPosition();

    input().touchMoved(3, centre);
    step(1);
    EXPECT_EQ(player()->getPosition().x, at.x);
    EXPECT_EQ(player()->getPosition().y, at.y);
    EXPECT_EQ(player()->getTargetDirection(), aim);
    EXPECT_EQ(player()->getArcherStatus(), ArcherSprite::kRunning);

    input().touchEnded(3, centre);
    step(1);
    EXPECT_EQ(player()->getArcherStatus(), ArcherSprite::kStanding);
}

}  // namespace
}  // namespace vantorel
