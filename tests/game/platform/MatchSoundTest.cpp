// The match's sound effects against the recording audio engine, in real matches: each moment
// plays its effect in the very frame it happens, the music switch silences them all, and
// sound changes nothing in the match.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "battle/BattleConstants.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "replay/StateHash.h"
#include "runs/AutoplaySession.h"
#include "screens/GameLayer.h"
#include "screens/PropNode.h"
#include "tables/SoundEffectTable.h"
#include "tests/game/PlayerDriver.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Counts = std::array<int, kSoundEffectCount>;

constexpr double kDialogSettle = 0.3;
constexpr double kCloseSettle = 0.5;
constexpr float kEatReach = 50.0f;  // how near an archer's middle a pellet is eaten

class MatchSoundTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        auto engine = std::make_unique<eng::RecordingAudioEngine>();
        audio = engine.get();
        eng::setAudioEngine(std::move(engine));
    }
    void TearDown() override {
        driver.reset();
        runner.reset();
        AppTest::TearDown();
        eng::setAudioEngine(nullptr);
    }

    void launch(long seed) {
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(seed);
        runner = std::make_unique<eng::HeadlessRunner>(*application);
        ASSERT_TRUE(runner->launch());
        driver = std::make_unique<PlayerDriver>(*runner);
    }

    // From the menu's greeting offer into a match in fire mode 1.
    void startMatch() {
        driver->stepSeconds(kDialogSettle);
        ASSERT_TRUE(driver->tap("GiftLayer", "btn_close_big"));
        driver->stepSeconds(kCloseSettle);
        ASSERT_TRUE(driver->tap("MainLayer", "btn_game_1"));
        driver->stepFrames(1);
        ASSERT_NE(battle(), nullptr);
    }

    static GameLayer* battle() {
        return dynamic_cast<GameLayer*>(PlayerDriver::layer("GameLayer"));
    }

    // Effects played so far, by effect: a play counts for the row whose file its path ends in.
    Counts played() const {
        Counts counts{};
        for (const eng::AudioEvent& e : audio->eventsOfKind(eng::AudioEventKind::PlayEffect))
            for (const SoundEffectRow& row : kSoundEffects)
                if (e.path.ends_with(std::string("/") + row.file))
                    ++counts[soundEffectIndex(row.effect)];
        return counts;
    }
    // What one step of `frames` frames played, as counts per effect.
    Counts playedDuring(int frames) {
        const Counts before = played();
        driver->stepFrames(frames);
        return since(before);
    }
    Counts since(const Counts& before) const {
        Counts now = played();
        for (std::size_t i = 0; i < now.size(); ++i)
            now[i] -= before[i];
        return now;
    }
    static Counts only(SoundEffect effect, int times = 1) {
        Counts counts{};
        counts[soundEffectIndex(effect)] = times;
        return counts;
    }

    // Stops every archer where it stands (none moves, eats or aims), and waits until the arrows
    // already flying have run out, so the arrows a test lays are the only ones.
    void holdEveryArcher() {
        SpriteManager::getInstance()->pauseAllArcher(true);
        driver->stepSeconds(2.0);
    }

    // The pellets waiting to be eaten (eaten ones slide to their eater before they go).
    static std::vector<const FoodSprite*> pelletsOnField() {
        std::vector<const FoodSprite*> pellets;
        for (int column = 0; column < battle::kCellCount; ++column)
            for (int row = 0; row < battle::kCellCount; ++row)
                for (const eng::RefPtr<FoodSprite>& pellet :
                     SpriteManager::getInstance()->getFoodList(column, row))
                    pellets.push_back(pellet.get());
        return pellets;
    }

    // An arrow of `shooter` laid on `target`, as if it had just flown there.
    static void arrowAt(const ArcherSprite* target, int shooter) {
        SpriteManager::getInstance()->createBullet(target->getPosition(), 0.0f, 0, shooter);
    }

    std::unique_ptr<eng::HeadlessRunner> runner;
    std::unique_ptr<PlayerDriver> driver;
    eng::RecordingAudioEngine* audio = nullptr;  // owned by the engine's audio slot
};

TEST_F(MatchSoundTest, EachMomentOfAMatchPlaysItsEffectInTheFrameItHappens) {
    launch(7);
    startMatch();
    GameLayer* game = battle();
    ArcherSprite* player = game->getPlayerArcher();
    ASSERT_NE(player, nullptr);
    int preloaded = 0;
    for (const eng::AudioEvent& e : audio->eventsOfKind(eng::AudioEventKind::PreloadEffect))
        preloaded += e.path.find("/music/sfx_") != std::string::npos;
    EXPECT_EQ(preloaded, static_cast<int>(kSoundEffectCount)) << "decoded before the match";

    {
        SCOPED_TRACE("a prop picked by touching its reel");
        const Counts before = played();
        ASSERT_TRUE(driver->tap("GameLayer", "img_prop"));
        EXPECT_EQ(since(before), only(SoundEffect::PropPicked));
    }
    {
        SCOPED_TRACE("a shot: silent on the release, heard when the volley leaves the bow");
        const Counts before = played();
        ASSERT_TRUE(driver->press("GameLayer", "btn_shoot"));
        ASSERT_TRUE(driver->release("GameLayer", "btn_shoot"));
        EXPECT_EQ(since(before), Counts{});
        int frames = 0;
        bool flying = false;
        while (!flying && frames < 30) {
            const Counts step = playedDuring(1);
            ++frames;
            for (const eng::RefPtr<eng::Node>& child : game->getGameMap()->getChildren())
                if (const auto* arrow = dynamic_cast<const BulletSprite*>(child.get()))
                    flying = flying || arrow->getArcherId() == player->getArcherId();
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::Shot)], flying ? 1 : 0)
                << "frame " << frames;
        }
        EXPECT_TRUE(flying);
    }
    {
        SCOPED_TRACE("pellets eaten, up to a level gained");
        const int startLevel = player->getArcherLv();
        for (int meal = 0; meal < 60 && player->getArcherLv() == startLevel; ++meal) {
            // The nearest experience pellet, and the player's archer set down on it.
            const std::vector<const FoodSprite*> field = pelletsOnField();
            const FoodSprite* nearest = nullptr;
            float best = std::numeric_limits<float>::max();
            for (const FoodSprite* pellet : field)
                if (pellet->getFoodType() == battle::kExpFood &&
                    pellet->getPosition().distance(player->getPosition()) < best) {
                    best = pellet->getPosition().distance(player->getPosition());
                    nearest = pellet;
                }
            ASSERT_NE(nearest, nullptr);
            player->setPosition(nearest->getPosition());
            int inReach = 0;
            for (const FoodSprite* pellet : field)
                inReach += pellet->getPosition().distance(player->getPosition()) < kEatReach;
            const int level = player->getArcherLv();
            const Counts step = playedDuring(1);
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::PelletEaten)], inReach) << meal;
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::LevelGained)],
                      player->getArcherLv() - level)
                << meal;
        }
        EXPECT_GT(player->getArcherLv(), startLevel);
        driver->stepSeconds(kCloseSettle);
        // The level's prop choice, picked so the panel leaves the way clear.
        ASSERT_TRUE(driver->tap("GameLayer", "img_prop"));
    }
    {
        SCOPED_TRACE("rivals' arrows on the player's archer: hits, then its death");
        holdEveryArcher();
        int frames = 0;
        while (player->getIsAlive() && frames < 40) {
            arrowAt(player, 1);
            const Counts step = playedDuring(1);
            ++frames;
            EXPECT_EQ(step, only(player->getIsAlive() ? SoundEffect::Hit : SoundEffect::Death))
                << "arrow " << frames;
        }
        ASSERT_FALSE(player->getIsAlive());
        // Arrows that still find the fallen archer are no news.
        arrowAt(player, 1);
        EXPECT_EQ(playedDuring(1), Counts{});
    }
    {
        SCOPED_TRACE("the resurrection claimed on the offer");
        driver->stepSeconds(kDialogSettle);
        const Counts before = played();
        ASSERT_TRUE(driver->tap("GiftLayer", "btn_lingqu"));
        driver->stepSeconds(kCloseSettle);
        EXPECT_EQ(since(before), only(SoundEffect::Resurrection));
        EXPECT_TRUE(player->getIsAlive());
    }
    {
        SCOPED_TRACE("items: heard only when one is spent");
        holdEveryArcher();
        Counts before = played();
        ASSERT_TRUE(driver->tap("GameLayer", "btn_daoju_1"));  // hearts are full
        ASSERT_TRUE(driver->tap("GameLayer", "btn_daoju_2"));  // the resurrection's shield is up
        EXPECT_EQ(since(before), Counts{});
        // Three hits break the shield, a fourth takes a heart.
        for (int hit = 0; hit < 4; ++hit) {
            arrowAt(player, 1);
            driver->stepFrames(1);
        }
        ASSERT_EQ(player->getWuDiCount(), 0);
        ASSERT_LT(player->getHp(), static_cast<float>(player->getMaxHp()));
        before = played();
        ASSERT_TRUE(driver->tap("GameLayer", "btn_daoju_1"));
        EXPECT_EQ(since(before), only(SoundEffect::ItemUsed));
        before = played();
        ASSERT_TRUE(driver->tap("GameLayer", "btn_daoju_2"));
        EXPECT_EQ(since(before), only(SoundEffect::ItemUsed));
    }
    {
        SCOPED_TRACE("the player's arrows on a rival: hits, then the kill");
        ArcherSprite* rival = nullptr;
        for (const eng::RefPtr<ArcherSprite>& archer : SpriteManager::getInstance()->getArchers())
            if (archer->getIsAI() && archer->getIsAlive())
                rival = archer.get();
        ASSERT_NE(rival, nullptr);
        const int kills = player->getKillNum();
        int frames = 0;
        while (player->getKillNum() == kills && frames < 40) {
            arrowAt(rival, player->getArcherId());
            const Counts step = playedDuring(1);
            ++frames;
            EXPECT_EQ(step,
                      only(player->getKillNum() > kills ? SoundEffect::Kill : SoundEffect::Hit))
                << "arrow " << frames;
        }
        EXPECT_GT(player->getKillNum(), kills);
    }
}

// Everything a step observer can see of one whole match, frame by frame.
struct MatchTrace {
    std::vector<std::uint64_t> hashes;
    Counts heard{};
    int playsWithoutRow = 0;  // the clicks
};

TEST_F(MatchSoundTest, AWholeMatchSoundsTheSameMomentsTheGameCountsAndTheSwitchSilencesThem) {
    auto playMatch = [&](bool music) {
        MatchTrace trace;
        // Each match on a new profile: a match's items and records would change the next.
        eng::test::TempDir profile;
        eng::test::ScopedEnv profileEnv{"VANTOREL_PROFILE_DIR", profile.path().c_str()};
        TearDown();
        SetUp();
        launch(5);
        if (!music)
            DataManager::getInstance().setIsMusic(false);
        AutoplaySession::Settings settings;
        settings.fireMode = 2;
        settings.seed = 5;
        AutoplaySession session(settings, [](const MatchResult&) {});
        runner->addStepObserver(&session);
        for (int frame = 0; frame < 40000 && !session.isDone(); ++frame) {
            GameLayer* game = battle();
            const ArcherSprite* player = game ? game->getPlayerArcher() : nullptr;
            const int kills = player ? player->getKillNum() : 0;
            const int level = player ? player->getArcherLv() : 0;
            const bool alive = player && player->getIsAlive();
            // Each frame's calls on their own (the recorder's modelled state stays).
            audio->clearEvents();
            runner->stepFrame();
            const Counts step = played();
            trace.hashes.push_back(currentStateHash());
            int plays =
                static_cast<int>(audio->eventsOfKind(eng::AudioEventKind::PlayEffect).size());
            for (std::size_t i = 0; i < step.size(); ++i) {
                trace.heard[i] += step[i];
                plays -= step[i];
            }
            trace.playsWithoutRow += plays;
            if (!music || !player || battle() != game)
                continue;
            // The moments the game itself counts, each heard in its own frame.
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::Kill)], player->getKillNum() - kills)
                << frame;
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::LevelGained)],
                      player->getArcherLv() - level)
                << frame;
            EXPECT_EQ(step[soundEffectIndex(SoundEffect::Death)],
                      alive && !player->getIsAlive() ? 1 : 0)
                << frame;
        }
        runner->removeStepObserver(&session);
        EXPECT_TRUE(session.isDone());
        return trace;
    };

    const MatchTrace loud = playMatch(true);
    const MatchTrace silent = playMatch(false);
    EXPECT_EQ(silent.heard, Counts{}) << "the music switch silences the effects too";
    EXPECT_EQ(silent.playsWithoutRow, 0) << "and the clicks";
    for (SoundEffect effect :
         {SoundEffect::Shot, SoundEffect::Hit, SoundEffect::Kill, SoundEffect::PelletEaten,
          SoundEffect::LevelGained, SoundEffect::PropPicked})
        EXPECT_GT(loud.heard[soundEffectIndex(effect)], 0)
            << kSoundEffects[soundEffectIndex(effect)].file;
    ASSERT_EQ(loud.hashes.size(), silent.hashes.size()) << "sound changed how long the match ran";
    EXPECT_TRUE(loud.hashes == silent.hashes) << "sound changed the match";
}

}  // namespace
}  // namespace vantorel::test
