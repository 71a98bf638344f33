// The autoplay bot plays whole matches through the screens' own controls, and the state hash
// it is checked by sees every part of a match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/GameMap.h"
#include "engine/app/FixedStep.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "replay/StateHash.h"
#include "runs/AutoplaySession.h"
#include "screens/GameLayer.h"
#include "screens/PropNode.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

class AutoplayTest : public AppTest {
  protected:
    void launch(long seed) {
        vantorel_main(nullptr);
        GameApplication* application = getStartedApplication();
        application->setRandomSeed(seed);
        runner = std::make_unique<eng::HeadlessRunner>(*application);
        ASSERT_TRUE(runner->launch());
    }
    GameLayer* battle() {
        return dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer"));
    }
    std::unique_ptr<eng::HeadlessRunner> runner;
};

TEST_F(AutoplayTest, TheBotPlaysAWholeMatchInEitherFireModeAndGoesBackToTheMenu) {
    for (const int fireMode : {1, 2}) {
        SCOPED_TRACE(fireMode);
        TearDown();
        SetUp();
        launch(5);
        std::vector<MatchResult> results;
        AutoplaySession::Settings settings;
        settings.fireMode = fireMode;
        settings.seed = 5;
        AutoplaySession session(settings, [&](const MatchResult& r) { results.push_back(r); });
        runner->addStepObserver(&session);
        bool sawPropsPicked = false;
        bool sawMoving = false;
        int mostArrows = 0;
        std::uint64_t pausedFrames = 0;  // the clock stands while a dialog pauses the match
        for (int step = 0; step < 40000 && !session.isDone(); ++step) {
            runner->stepFrame();
            GameLayer* game = battle();
            if (!game || !game->getPlayerArcher())
                continue;
            sawMoving = sawMoving || game->getPlayerArcher()->getIsMove();
            pausedFrames += game->getIsPause() ? 1 : 0;
            sawPropsPicked =
                sawPropsPicked || (game->getPropNode(0) && (game->getPropNode(0)->getIsChosen() ||
                                                            game->getPropNode(1)->getIsChosen() ||
                                                            game->getPropNode(2)->getIsChosen()));
            int arrows = 0;
            for (const auto& child : game->getGameMap()->getChildren())
                if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()))
                    arrows += arrow->getArcherId() == 0 ? 1 : 0;
            mostArrows = std::max(mostArrows, arrows);
        }
        runner->removeStepObserver(&session);
        EXPECT_TRUE(session.isDone());
        EXPECT_EQ(shownLayers(), std::vector<std::string>{"MainLayer"})
            << "back on the menu, its gift declined";
        ASSERT_EQ(results.size(), 1u);
        const MatchResult& r = results[0];
        EXPECT_EQ(r.fireMode, fireMode);
        EXPECT_EQ(r.seed, 5);
        EXPECT_TRUE(sawPropsPicked);
        EXPECT_TRUE(sawMoving);
        EXPECT_GT(mostArrows, 0) << "the player's archer shot";
        EXPECT_GT(r.kills, 0);
        EXPECT_GT(r.level, 1);
        EXPECT_GT(r.frames, 600u);
        // The clock's steps, the paused ones, and the one in which the summary is shown. The
        // clock counts down in float steps, which take a few more than 600 s of them.
        std::uint64_t clockFrames = 0;
        for (float left = GameLayer::kMatchSeconds; left > 0.0f; left -= eng::kFixedStep)
            ++clockFrames;
        EXPECT_LE(r.frames, clockFrames + pausedFrames + 1)
            << "a match ends with its clock at the latest";
        EXPECT_GE(r.rank, 1);
    }
}

TEST_F(AutoplayTest, EveryPartOfTheMatchReachesTheStateHash) {
    launch(8);
    EXPECT_EQ(currentStateHash(), 0u) << "no match on the menu";
    SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
    stepFrames(3);
    GameLayer* game = battle();
    ASSERT_NE(game, nullptr);
    ArcherSprite* rival = SpriteManager::getInstance()->getArchers().back().get();
    const std::uint64_t before = currentStateHash();
    EXPECT_NE(before, 0u);
    EXPECT_EQ(currentStateHash(), before) << "reading the state changes nothing";

    // Each change is undone before the next, so each is seen on its own.
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const eng::Vec2 at = rival->getPosition();
    const int score = rival->getScore();
    const Change changes[] = {
        {"position by one ulp", [&] { rival->setPosition(std::nextafter(at.x, 1e9f), at.y); },
         [&] { rival->setPosition(at); }},
        {"score", [&] { rival->setScore(score + 1); }, [&] { rival->setScore(score); }},
        {"alive flag", [&] { rival->setIsAlive(false); }, [&] { rival->setIsAlive(true); }},
        {"an arrow",
         [&] {
             SpriteManager::getInstance()->createBullet({500, 500}, 0.5f, 1, rival->getArcherId());
         },
         [&] {
             for (const auto& child : game->getGameMap()->getChildren())
                 if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()))
                     arrow->setIsDead(true);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_NE(currentStateHash(), before);
        c.undo();
        EXPECT_EQ(currentStateHash(), before);
    }
    stepFrames(1);
    EXPECT_NE(currentStateHash(), before) << "the clock runs";
}

}  // namespace
}  // namespace vantorel::test
