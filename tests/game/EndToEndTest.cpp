// One whole session played as a player plays it: the real program started headless on a fixed
// seed and a fresh profile, driven only by touches and keys at the places where the screens
// draw their controls, from the menu through a match with two deaths to the summary and back,
// then started again to see that the profile on disk kept the match.
//
// The one shortcut: the player's archer is killed by damaging it directly, since a death by the
// rivals' arrows would take an unknown time. Everything else goes through input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "app/GameTeardown.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/ArcherSprite.h"
#include "battle/BattleConstants.h"
#include "battle/BulletSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/FontRasterizer.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
#include "screens/PropNode.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/game/PlayerDriver.h"

namespace vantorel::test {
namespace {

using Names = std::vector<std::string>;

constexpr long kSeed = 20250314;
// The two controls need different finger ids because the hunt holds the stick while it taps the
// shoot button.
constexpr int kStickFinger = 1;
constexpr int kShootFinger = 2;
// How far the finger slides from the stick's centre: past the aiming threshold, inside the rim.
constexpr float kStickPush = 60.0f;
// Enough for a dialog's 0.2 s grow or shrink, and for the removal that follows a close.
constexpr double kDialogSettle = 0.3;
constexpr double kCloseSettle = 0.5;

// What the profile must hold after the match, gathered from the screens as it was played.
struct Record {
    int playTimes = 0;
    int bestScore = 0;
    // The session has a single match, so this number is expected both as the total and as the best
    // of one match.
    int kills = 0;
    // Whole seconds worked out from the clock on the screen, since that is what the profile is
    // compared with.
    int survivalSeconds = 0;
    int bestRank = 0;
    // The counts of items 1 and 2, read from their labels when the match starts and then adjusted
    // as the test spends or gains some.
    int hearts = 0;
    int shields = 0;
};

// Minutes and seconds with two digits each and a slash between, as the game's labels show them: 75
// gives "01/15" and 0 gives "00/00".
std::string clockText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", seconds / 60, seconds % 60);
    return text;
}

// Holds one running game and the means to play it. startGame builds the application, a runner that
// steps it and a driver that acts through the runner; stopGame takes them down in reverse. The
// temporary profile belongs to the fixture and not to the run, so a test can stop the game and
// start it again on the same settings.
class EndToEndTest : public ::testing::Test {
  protected:
    // Singletons outlive a test within one process, so they are cleared before anything is set up.
    // The decoder, the font rasterizer and the recording audio engine are put in place here, ahead
    // of the launch, and serve both runs of the test.
    void SetUp() override {
        resetSingletons();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        eng::setAudioEngine(std::make_unique<eng::RecordingAudioEngine>());
    }
    // The game is stopped while the audio engine and rasterizer are still in place, so its
    // teardown can still reach them. Calling stopGame again after a test has already done so only
    // resets empty pointers and repeats the singleton reset.
    void TearDown() override {
        stopGame();
        eng::setAudioEngine(nullptr);
        eng::setFontRasterizer(nullptr);
        eng::setLanguageOverride("");
    }

    // The application and the scene first: their destructors still reach the other singletons.
    static void resetSingletons() { destroyGameSingletons(); }

    // As the program starts: the start hook, English, the seed option, then the launch.
    void startGame() {
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        LaunchOptions options;
        options.language = "en";
        options.seed = kSeed;
        // The namespace is spelled out because the plain name would find this method instead of
        // the program's function.
        GameApplication* application = vantorel::startGame(options);
        // A failed ASSERT leaves this method but not the test. That is why the test checks driver_
        // after each call: it is set last, so it is null if a step failed.
        ASSERT_NE(application, nullptr);
        runner_ = std::make_unique<eng::HeadlessRunner>(*application);
        ASSERT_TRUE(runner_->launch());
        driver_ = std::make_unique<PlayerDriver>(*runner_);
    }
    void stopGame() {
        // The driver refers to the runner and the runner to the application, so they go in this
        // order and the singletons last.
        driver_.reset();
        runner_.reset();
        resetSingletons();
    }

    PlayerDriver& play() { return *driver_; }

    // Warnings and errors logged so far: a session on sound content logs none.
    std::vector<std::string> problems() const {
        // The capture lives as long as the fixture and is not emptied between runs, so after the
        // restart this list covers both sessions.
        std::vector<std::string> lines;
        for (const eng::test::LogLine& line : log_.lines)
            if (line.priority >= eng::LogPriority::Warn)
                lines.push_back(line.tag + ": " + line.text);
        return lines;
    }

    // The casts give null when the layer is not open or is of another type, so these two also
    // serve to ask whether the screen is there.
    GameLayer* battle() const { return dynamic_cast<GameLayer*>(PlayerDriver::layer("GameLayer")); }
    GiftLayer* gift() const { return dynamic_cast<GiftLayer*>(PlayerDriver::layer("GiftLayer")); }

    // The stick the battle screen placed in its joystick panel, and its centre on the canvas.
    static JoyStick* stick() {
        eng::Node* panel = PlayerDriver::node("GameLayer", "panel_joystick");
        if (!panel)
            return nullptr;
        // Looks at the panel's direct children by type. Null means that the panel is missing or
        // holds no stick.
        for (const eng::RefPtr<eng::Node>& child : panel->getChildren())
            if (auto* found = dynamic_cast<JoyStick*>(child.get()))
                return found;
        return nullptr;
    }
    static eng::Vec2 stickCentre(const JoyStick* joystick) {
        return joystick->convertToWorldSpace(joystick->getCenterPoint());
    }

    // Arrows of this archer still flying on the map.
    static int arrowsOf(const GameMap* map, const ArcherSprite* archer) {
        // Dead arrows can still be children of the map, so they are left out. Each comparison adds
        // 1 or 0 to the count.
        int count = 0;
        for (const eng::RefPtr<eng::Node>& child : map->getChildren())
            if (const auto* arrow = dynamic_cast<const BulletSprite*>(child.get()))
                count += arrow->getArcherId() == archer->getArcherId() && !arrow->getIsDead();
        return count;
    }

    // The living computer archer nearest to the player's, on the canvas; null if none lives.
    static const ArcherSprite* nearestRival(const ArcherSprite* player, eng::Vec2& onScreen) {
        // Both archers are turned into canvas points through their own parents, so the distances
        // are in the units in which a finger moves.
        const eng::Vec2 from = player->getParent()->convertToWorldSpace(player->getPosition());
        const ArcherSprite* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const eng::RefPtr<ArcherSprite>& rival : SpriteManager::getInstance()->getArchers()) {
            if (!rival->getIsAI() || !rival->getIsAlive())
                continue;
            const eng::Vec2 at = rival->getParent()->convertToWorldSpace(rival->getPosition());
            // The comparison is strict, so of two equally near rivals the first in the list wins.
            // onScreen is written together with the choice; when null is returned it keeps the
            // caller's value and must not be used.
            if (at.distance(from) < bestDistance) {
                bestDistance = at.distance(from);
                best = rival.get();
                onScreen = at;
            }
        }
        return best;
    }

    // The test's one shortcut past input: hits until the archer falls; returns how many it took.
    static int killArcher(ArcherSprite* archer) {
        // The limit keeps the loop from running forever if the archer can't be hurt. A result of
        // 20 may mean that it still lives, so callers check getIsAlive themselves. Hits taken by a
        // shield count as well.
        int hits = 0;
        while (archer->getIsAlive() && hits < 20) {
            archer->getDamage(100.0f);
            ++hits;
        }
        return hits;
    }

    // The offer that greets the player on the menu: its picture, then declined by its close
    // button, after which only the menu is left.
    void declineMenuOffer() {
        // The offer comes after the menu in the list because it lies above it. A failed ASSERT in
        // this helper ends the helper alone, so callers test HasFatalFailure before they go on.
        ASSERT_EQ(PlayerDriver::layerNames(), (Names{"MainLayer", "GiftLayer"}));
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getGiftType(), 6);
        EXPECT_EQ(PlayerDriver::picture("GiftLayer", "img_gift"), "gift_6.png");
        play().stepSeconds(kDialogSettle);  // fully grown before the finger lands
        ASSERT_TRUE(play().tap("GiftLayer", "btn_close_big"));
        play().stepSeconds(kCloseSettle);
        ASSERT_EQ(PlayerDriver::layerNames(), Names{"MainLayer"});
    }

    // Opens the menu's statistics panel and reads the record there.
    void expectMenuShows(const Record& record) {
        // Leaves the panel open. A caller that wants to use the menu afterwards has to close it
        // with the back button, as the last part of the test does.
        ASSERT_TRUE(play().tap("MainLayer", "btn_info"));
        play().stepSeconds(kDialogSettle);
        ASSERT_TRUE(PlayerDriver::isShown(PlayerDriver::node("MainLayer", "panel_info")));
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_gameTimes"),
                  UIUtils::toString(record.playTimes));
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_score"),
                  UIUtils::toString(record.bestScore));
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_totalKillNum"),
                  UIUtils::toString(record.kills));
        // The total and the best are compared with the same number because the record covers a
        // single match.
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_bestKillNum"),
                  UIUtils::toString(record.kills));
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_bestTime"),
                  clockText(record.survivalSeconds));
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_rankNum"),
                  UIUtils::toString(record.bestRank));
    }

    // The order of these members matters. The directory must exist before the variable that points
    // into it, and since members are destroyed in reverse, the directory goes after everything
    // that may still use the profile.
    eng::test::TempDir tmp_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", (tmp_ / "profile").c_str()};
    eng::test::LogCapture log_;
    // Declared before the driver, so that the driver, which refers to it, is destroyed first.
    std::unique_ptr<eng::HeadlessRunner> runner_;
    std::unique_ptr<PlayerDriver> driver_;
};

TEST_F(EndToEndTest, AMatchPlayedByTouchFromTheMenuToTheSummaryIsKeptAcrossARestart) {
    Record record;
    record.playTimes = 1;

    {
        SCOPED_TRACE("launch: the menu with the pack 6 offer above it");
        startGame();
        ASSERT_NE(driver_, nullptr);
        play().stepFrames(1);  // the engine takes the root scene in at its first frame
        ASSERT_EQ(eng::Director::getInstance()->getRunningScene(), MainScene::getRootScene());
        EXPECT_EQ(eng::SettingsStore::getInstance().getFilePath(),
                  (std::filesystem::path(tmp_ / "profile") / "settings.json").string());
        declineMenuOffer();
        if (HasFatalFailure())
            return;
    }

    int freshBestRank = 0;
    {
        SCOPED_TRACE("a fresh profile's statistics panel");
        ASSERT_TRUE(play().tap("MainLayer", "btn_info"));
        play().stepSeconds(kDialogSettle);
        ASSERT_TRUE(PlayerDriver::isShown(PlayerDriver::node("MainLayer", "panel_info")));
        for (const char* zero : {"atlasLabel_gameTimes", "atlasLabel_score",
                                 "atlasLabel_totalKillNum", "atlasLabel_bestKillNum"})
            EXPECT_EQ(PlayerDriver::digits("MainLayer", zero), "0") << zero;
        EXPECT_EQ(PlayerDriver::digits("MainLayer", "atlasLabel_bestTime"), "00/00");
        freshBestRank = std::stoi(PlayerDriver::digits("MainLayer", "atlasLabel_rankNum"));
        ASSERT_TRUE(play().tap("MainLayer", "btn_info_back"));
        play().stepSeconds(kCloseSettle);
        EXPECT_FALSE(PlayerDriver::isShown(PlayerDriver::node("MainLayer", "panel_info")));
    }

    GameLayer* game = nullptr;
    ArcherSprite* archer = nullptr;
    GameMap* map = nullptr;
    {
        SCOPED_TRACE("the first start button opens a match in fire mode 1");
        ASSERT_TRUE(play().tap("MainLayer", "btn_game_1"));
        play().stepFrames(1);
        ASSERT_EQ(PlayerDriver::layerNames(), Names{"GameLayer"});
        game = battle();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getFireMode(), 1);
        archer = game->getPlayerArcher();
        map = game->getGameMap();
        ASSERT_NE(archer, nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(archer->getIsAlive());
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_time"), "09/59");
        record.hearts = std::stoi(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_1"));
        record.shields = std::stoi(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_2"));
        EXPECT_TRUE(PlayerDriver::isShown(PlayerDriver::node("GameLayer", "panel_prop")));
    }

    {
        SCOPED_TRACE("a prop is picked by touching the first reel");
        play().stepSeconds(0.6);  // the reels come to rest
        PropNode* reel = game->getPropNode(0);
        ASSERT_NE(reel, nullptr);
        EXPECT_FALSE(reel->getIsSpinning());
        ASSERT_TRUE(play().tap("GameLayer", "img_prop"));
        EXPECT_TRUE(reel->getIsChosen());
        EXPECT_FALSE(PlayerDriver::isShown(PlayerDriver::node("GameLayer", "panel_prop")));
        play().stepFrames(1);
    }

    JoyStick* joystick = stick();
    ASSERT_NE(joystick, nullptr);
    const eng::Vec2 centre = stickCentre(joystick);
    {
        SCOPED_TRACE("the stick pushed up and right walks the archer and scrolls the map");
        const eng::Vec2 way{std::numbers::sqrt2_v<float> / 2, std::numbers::sqrt2_v<float> / 2};
        const eng::Vec2 mapBefore = map->getPosition();
        const eng::Vec2 archerBefore = archer->getPosition();
        const eng::Vec2 archerOnScreen = map->convertToWorldSpace(archerBefore);

        play().fingerDown(kStickFinger, centre);
        play().fingerMove(kStickFinger, centre + way * kStickPush);
        EXPECT_TRUE(joystick->getIsTouch());
        play().stepFrames(30);

        const eng::Vec2 walked = archer->getPosition() - archerBefore;
        const eng::Vec2 scrolled = map->getPosition() - mapBefore;
        EXPECT_GT(walked.dot(way), 50.0f) << "walked (" << walked.x << ", " << walked.y << ")";
        EXPECT_NEAR(scrolled.x, -walked.x, 0.01f);
        EXPECT_NEAR(scrolled.y, -walked.y, 0.01f);
        // The field moves under the archer, which keeps its place on the screen.
        const eng::Vec2 nowOnScreen = map->convertToWorldSpace(archer->getPosition());
        EXPECT_NEAR(nowOnScreen.x, archerOnScreen.x, 0.01f);
        EXPECT_NEAR(nowOnScreen.y, archerOnScreen.y, 0.01f);
        // Pushed beyond the aiming threshold: the archer aims where it walks.
        EXPECT_NEAR(archer->getTargetDirection(), std::numbers::pi_v<float> / 4, 1e-3f);
    }

    {
        SCOPED_TRACE("fire mode 1: holding the shoot button shoots nothing, releasing it shoots");
        ASSERT_EQ(arrowsOf(map, archer), 0);
        ASSERT_TRUE(play().press("GameLayer", "btn_shoot", kShootFinger));
        play().stepSeconds(0.3);
        EXPECT_EQ(arrowsOf(map, archer), 0);
        ASSERT_TRUE(play().release("GameLayer", "btn_shoot", kShootFinger));
        play().stepSeconds(0.15);  // the first volley leaves 0.1 s after the release
        EXPECT_GT(arrowsOf(map, archer), 0);
    }

    {
        SCOPED_TRACE("the shield item button spends one shield on three charges");
        ASSERT_GE(record.shields, 1);
        ASSERT_EQ(archer->getWuDiCount(), 0);
        ASSERT_TRUE(play().tap("GameLayer", "btn_daoju_2"));
        EXPECT_EQ(archer->getWuDiCount(), 3);
        EXPECT_FALSE(game->getIsPause());
        record.shields -= 1;
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_2"),
                  UIUtils::toString(record.shields));
    }

    {
        SCOPED_TRACE("hunting the nearest rival with stick and shoot button until it falls");
        play().fingerDown(kStickFinger, centre);
        const eng::Vec2 archerOnScreen = map->convertToWorldSpace(archer->getPosition());
        for (int frame = 0; frame < 60 * 60 && archer->getKillNum() == 0 && archer->getIsAlive();
             ++frame) {
            eng::Vec2 target;
            if (nearestRival(archer, target)) {
                const eng::Vec2 toward = target - archerOnScreen;
                if (toward.length() > 0.5f)
                    play().fingerMove(kStickFinger, centre + toward.getNormalized() * kStickPush);
            }
            // A tap on the shoot button every third of a second, about as fast as the bow
            // draws again; fire mode 1 shoots on each release.
            if (frame % 20 == 0) {
                ASSERT_TRUE(play().press("GameLayer", "btn_shoot", kShootFinger));
            } else if (frame % 20 == 5) {
                ASSERT_TRUE(play().release("GameLayer", "btn_shoot", kShootFinger));
            }
            play().stepFrames(1);
        }
        play().fingerUp(kShootFinger,
                        PlayerDriver::centreOf(PlayerDriver::node("GameLayer", "btn_shoot")));
        play().fingerUp(kStickFinger, centre);
        ASSERT_TRUE(archer->getIsAlive()) << "the rivals killed the player while it hunted";
        ASSERT_EQ(PlayerDriver::layerNames(), Names{"GameLayer"});
        EXPECT_GE(archer->getKillNum(), 1) << "a minute of hunting killed nobody";
        EXPECT_GT(archer->getScore(), 0);
        EXPECT_EQ(game->getScore(), archer->getScore());
        play().stepFrames(2);  // the ranking board's next refresh
    }

    {
        SCOPED_TRACE("the back key pauses the match and the continue button resumes it");
        play().pressKey(eng::KeyCode::Back);
        EXPECT_TRUE(game->getIsPause());
        play().stepSeconds(kDialogSettle);
        EXPECT_TRUE(PlayerDriver::isShown(PlayerDriver::node("GameLayer", "panel_pause")));
        const float pausedAt = game->getRemainingTime();
        play().stepSeconds(0.5);
        EXPECT_EQ(game->getRemainingTime(), pausedAt);
        ASSERT_TRUE(play().tap("GameLayer", "btn_pause_continue"));
        play().stepSeconds(kDialogSettle);
        EXPECT_FALSE(game->getIsPause());
        EXPECT_FALSE(PlayerDriver::isShown(PlayerDriver::node("GameLayer", "panel_pause")));
        EXPECT_LT(game->getRemainingTime(), pausedAt);
    }

    {
        SCOPED_TRACE("the first death brings the resurrection offer, which is claimed");
        const eng::Vec2 fellAt = archer->getPosition();
        killArcher(archer);
        ASSERT_FALSE(archer->getIsAlive());
        ASSERT_EQ(PlayerDriver::layerNames(), (Names{"GameLayer", "GiftLayer"}));
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getGiftType(), 7);
        EXPECT_EQ(PlayerDriver::picture("GiftLayer", "img_gift"), "gift_7.png");
        EXPECT_TRUE(game->getIsPause());
        play().stepSeconds(kDialogSettle);
        const float offeredAt = game->getRemainingTime();

        ASSERT_TRUE(play().tap("GiftLayer", "btn_lingqu"));
        EXPECT_TRUE(archer->getIsAlive());
        EXPECT_TRUE(archer->getPosition() == fellAt) << "resurrected elsewhere";
        EXPECT_EQ(archer->getWuDiCount(), 3);
        ASSERT_NE(archer->getShieldEffect(), nullptr);
        EXPECT_TRUE(archer->getShieldEffect()->isVisible());
        EXPECT_FALSE(game->getIsPause());
        EXPECT_FALSE(game->getIsGameOver());
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_1"),
                  UIUtils::toString(record.hearts + 5));
        play().stepSeconds(kCloseSettle);
        EXPECT_EQ(PlayerDriver::layerNames(), Names{"GameLayer"});
        EXPECT_LT(game->getRemainingTime(), offeredAt);
        EXPECT_FALSE(game->getIsGameOver());
        EXPECT_TRUE(archer->getIsAlive());
        record.hearts += 5;
    }

    {
        SCOPED_TRACE("the second death: the offer is declined and the summary shows the score");
        // The shield takes what is left of its three hits (a rival's arrow may have taken one
        // since); the next kills.
        const int shield = archer->getWuDiCount();
        EXPECT_GE(shield, 1);
        EXPECT_EQ(killArcher(archer), shield + 1);
        ASSERT_FALSE(archer->getIsAlive());
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getGiftType(), 7);
        play().stepSeconds(kDialogSettle);
        // What the clock shows at the end is what the match lasted.
        const std::string shown = PlayerDriver::digits("GameLayer", "atlasLabel_time");
        ASSERT_EQ(shown.size(), 5u) << shown;
        const int left = std::stoi(shown.substr(0, 2)) * 60 + std::stoi(shown.substr(3, 2));

        ASSERT_TRUE(play().tap("GiftLayer", "btn_close_big"));
        play().stepSeconds(kCloseSettle);
        EXPECT_EQ(PlayerDriver::layerNames(), Names{"GameLayer"});
        EXPECT_TRUE(game->getIsGameOver());
        EXPECT_FALSE(archer->getIsAlive());
        ASSERT_TRUE(PlayerDriver::isShown(PlayerDriver::node("GameLayer", "panel_over")));
        EXPECT_EQ(PlayerDriver::picture("GameLayer", "img_over_title"), "shengli_28.png");

        record.bestScore = archer->getScore();
        record.kills = archer->getKillNum();
        record.survivalSeconds = static_cast<int>(GameLayer::kMatchSeconds) - left;
        // The profile keeps the better of its rank and the match's.
        record.bestRank = std::min(freshBestRank, game->getPlayerRank());
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_over_score"),
                  UIUtils::toString(record.bestScore));
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_over_bestScore"),
                  UIUtils::toString(record.bestScore));
        EXPECT_GT(record.survivalSeconds, 0);
        EXPECT_GE(game->getPlayerRank(), 1);
        EXPECT_LE(game->getPlayerRank(), 9) << "a kill's score puts the player on the board";
    }

    {
        SCOPED_TRACE("the summary's menu button: the menu, its offer, and the match recorded");
        ASSERT_TRUE(play().tap("GameLayer", "btn_over_main"));
        play().stepFrames(1);
        declineMenuOffer();
        if (HasFatalFailure())
            return;
        expectMenuShows(record);
        if (HasFatalFailure())
            return;
    }

    {
        SCOPED_TRACE("the profile on disk after the game is shut down");
        EXPECT_EQ(problems(), Names{});
        const std::string file = eng::SettingsStore::getInstance().getFilePath();
        stopGame();
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        eng::SettingsStore disk(file);
        EXPECT_EQ(disk.getIntegerForKey("playTimes", -1), record.playTimes);
        EXPECT_EQ(disk.getIntegerForKey("bestScore", -1), record.bestScore);
        EXPECT_EQ(disk.getIntegerForKey("totalKillNum", -1), record.kills);
        EXPECT_EQ(disk.getIntegerForKey("survivalTime", -1), record.survivalSeconds);
        EXPECT_EQ(disk.getIntegerForKey("bestKillNum", -1), record.kills);
        EXPECT_EQ(disk.getIntegerForKey("bestRank", -1), record.bestRank);
        EXPECT_EQ(disk.getIntegerForKey("daoju_num_1", -1), record.hearts);
        EXPECT_EQ(disk.getIntegerForKey("daoju_num_2", -1), record.shields);
    }

    {
        SCOPED_TRACE("started again on the same profile: the menu and a new match show it");
        eng::clearReportedContentErrors();
        startGame();
        ASSERT_NE(driver_, nullptr);
        play().stepFrames(1);
        declineMenuOffer();
        if (HasFatalFailure())
            return;
        expectMenuShows(record);
        ASSERT_TRUE(play().tap("MainLayer", "btn_info_back"));
        play().stepSeconds(kDialogSettle);
        ASSERT_TRUE(play().tap("MainLayer", "btn_game_1"));
        play().stepFrames(1);
        ASSERT_NE(battle(), nullptr);
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_1"),
                  UIUtils::toString(record.hearts));
        EXPECT_EQ(PlayerDriver::digits("GameLayer", "atlasLabel_daoju_2"),
                  UIUtils::toString(record.shields));
        EXPECT_EQ(problems(), Names{});
    }
}

}  // namespace
}  // namespace vantorel::test
