// The autoplay bot plays whole matches through the screens' own controls, and the state hash
// it is checked by sees every part of a match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/GameApplication.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/MatchStateHash.h"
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

// Every field the hash sums up is changed in turn, alone, and each change shows in the hash:
// the clock, an archer's position (x and y), direction, hearts, score, level, experience,
// kills and alive flag, the number of arrows and each arrow's position, direction, type and
// shooter, the number of pellets and a pellet's position and type.
TEST_F(AutoplayTest, EveryPartOfTheMatchReachesTheStateHash) {
    launch(8);
    EXPECT_EQ(currentStateHash(), 0u) << "no match on the menu";
    SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
    stepFrames(3);
    GameLayer* game = battle();
    ASSERT_NE(game, nullptr);
    SpriteManager* registry = SpriteManager::getInstance();
    ArcherSprite* rival = registry->getArchers().back().get();
    ASSERT_GE(rival->getHp(), 2.0f);
    const std::uint64_t start = currentStateHash();
    EXPECT_NE(start, 0u);
    EXPECT_EQ(currentStateHash(), start) << "reading the state changes nothing";
    const float clock = game->getRemainingTime();
    EXPECT_NE(hashMatchState(std::nextafter(clock, 0.0f)), hashMatchState(clock)) << "the clock";

    const auto liveArrows = [&] {
        std::vector<BulletSprite*> arrows;
        for (const auto& child : game->getGameMap()->getChildren())
            if (auto* arrow = dynamic_cast<BulletSprite*>(child.get());
                arrow && !arrow->getIsDead())
                arrows.push_back(arrow);
        return arrows;
    };
    const auto dropArrows = [&] {
        for (BulletSprite* arrow : liveArrows())
            arrow->setIsDead(true);
    };
    const auto firstPellet = [&]() -> FoodSprite* {
        for (int column = 0; column < battle::kCellCount; ++column)
            for (int row = 0; row < battle::kCellCount; ++row)
                if (!registry->getFoodList(column, row).empty())
                    return registry->getFoodList(column, row).front().get();
        return nullptr;
    };
    ASSERT_NE(firstPellet(), nullptr);

    // Each change is made to the state as the changes before it left it, and compared with
    // the hash just before it.
    const eng::Vec2 at = rival->getPosition();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"archer x by one ulp", [&] { rival->setPosition(std::nextafter(at.x, 1e9f), at.y); }},
        {"archer y by one ulp",
         [&] { rival->setPosition(rival->getPosition().x, std::nextafter(at.y, 1e9f)); }},
        {"archer direction",
         [&] { rival->setDirection(std::nextafter(rival->getDirection(), 10.0f)); }},
        {"archer hearts", [&] { rival->getDamage(1.0f); }},
        {"archer score", [&] { rival->setScore(rival->getScore() + 1); }},
        {"archer level", [&] { rival->setArcherLv(rival->getArcherLv() + 1); }},
        {"archer experience", [&] { rival->addExp(0.0f); }},  // experience alone, no score
        {"archer kills", [&] { rival->setKillNum(rival->getKillNum() + 1); }},
        {"archer alive flag", [&] { rival->setIsAlive(!rival->getIsAlive()); }},
        {"an arrow more",
         [&] {
             registry->createBullet({500, 500}, 0.5f, 1, 3);
         }},
        {"arrow position", [&] { liveArrows().front()->setPosition(500.0f, 501.0f); }},
        {"a pellet more",
         [&] {
             registry->addFoodSprite(battle::kExpFood, {5, 5});
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::uint64_t before = currentStateHash();
        change();
        EXPECT_NE(currentStateHash(), before);
    }

    // A pellet never moves or changes once placed, so the registry adds its share of the hash
    // when it files the pellet: that share must tell every position and type apart.
    const FoodSprite* pellet = firstPellet();
    const eng::Vec2 place = pellet->getPosition();
    const int type = pellet->getFoodType();
    const std::uint64_t share = pelletStateHash(place, type);
    EXPECT_NE(pelletStateHash({place.x, std::nextafter(place.y, 1e9f)}, type), share)
        << "pellet position";
    EXPECT_NE(pelletStateHash({std::nextafter(place.x, 1e9f), place.y}, type), share)
        << "pellet position";
    EXPECT_NE(pelletStateHash(place, 3 - type), share) << "pellet type";

    // An arrow's direction, type and shooter: two arrows alike but in that one field.
    const auto withOneArrow = [&](float direction, int type, int shooter) {
        dropArrows();
        registry->createBullet({700, 700}, direction, type, shooter);
        return currentStateHash();
    };
    const std::uint64_t plain = withOneArrow(0.5f, 1, 3);
    EXPECT_EQ(withOneArrow(0.5f, 1, 3), plain) << "the same arrow again";
    EXPECT_NE(withOneArrow(0.75f, 1, 3), plain) << "arrow direction";
    EXPECT_NE(withOneArrow(0.5f, 2, 3), plain) << "arrow type";
    EXPECT_NE(withOneArrow(0.5f, 1, 4), plain) << "arrow shooter";

    stepFrames(1);
    EXPECT_NE(currentStateHash(), start) << "the clock runs";
}

}  // namespace
}  // namespace vantorel::test
