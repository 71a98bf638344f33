#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/sprite/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/ProgressBar.h"
#include "tables/ArrowTypeTable.h"
#include "tests/game/battle/ArcherFixture.h"

namespace vantorel {
namespace {

using test::degrees;
using test::wrappedDegrees;

// The length of one step of stepFrames, in seconds. The timers in these tests are multiples of it:
// 0.3 s is 18 frames and 0.5 s is 30.
constexpr float kFrame = 1.0f / 60.0f;

// Adds shorthands for reading the body's animation and the hearts picture, and a way to reach a
// higher level without touching the score.
class ArcherSpriteTest : public test::ArcherTest {
  protected:
    static int animation(const ArcherSprite& archer) {
        return archer.getBody()->getCurrentAnimationIndex();
    }
    static std::string heartsPicture(const ArcherSprite& archer) {
        return archer.getHeartsBar()->getPicture().getName();
    }
    // Raises an archer of level 1 to `level`, each gain worth 10 experience and no score.
    static void growTo(ArcherSprite& archer, int level) {
        // A call gains one level at most, so the loop cannot run past the wanted level. It relies
        // on the archer's experience factor still being 1; a level that is already high enough
        // makes no call at all.
        while (archer.getArcherLv() < level)
            archer.addExp(0.0f);
    }
};

// --- Creation -------------------------------------------------------------------------------

TEST_F(ArcherSpriteTest, CreationBuildsTheArcherFromTheTables) {
    eng::RefPtr<ArcherSprite> archer = addArcher({300, 400}, 2, 3);
    const int hearts = DataManager::getInstance().getFigureDataByArcherType(2).hp;

    EXPECT_EQ(archer->getPosition(), eng::Vec2(300, 400));
    EXPECT_EQ(archer->getSkinType(), 2);
    EXPECT_EQ(archer->getNameIndex(), 3);
    EXPECT_EQ(archer->getMaxHp(), hearts);
    EXPECT_EQ(archer->getHp(), static_cast<float>(hearts));
    EXPECT_EQ(archer->getSpeedRate(), tuning::kComputerSpeed);
    EXPECT_EQ(archer->getBulletType(), 0);
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kStanding);
    EXPECT_EQ(archer->getArcherLv(), 1);
    EXPECT_EQ(archer->getArcherExp(), 0);
    EXPECT_TRUE(archer->getIsAlive());
    EXPECT_TRUE(archer->getIsCanMove());
    EXPECT_TRUE(archer->getIsAI());
    EXPECT_EQ(archer->getRandomCount(), 100);
    EXPECT_EQ(archer->getTargetChooseDelay(), 1.0f);
    EXPECT_EQ(archer->getExpTemp(), 1.0f);
    EXPECT_EQ(archer->getGrowSpeed(), 1);
    EXPECT_EQ(archer->getUpdateScale(), 1.0f);
    EXPECT_EQ(archer->getFrontBulletNum(), 1);
    EXPECT_EQ(archer->getBackBulletNum(), 0);
    EXPECT_EQ(archer->getLineBulletNum(), 1);
    EXPECT_EQ(archer->getWuDiCount(), 0);
    EXPECT_EQ(archer->getMap(), nullptr);
    // Facing along +x as a full turn, so the first turn toward any direction starts from there.
    EXPECT_EQ(archer->getDirection(), 6.2831855f);
    EXPECT_EQ(archer->getTargetDirection(), 6.2831855f);

    // Children in drawing order: eat effect, body, shield, name, hearts, level-up.
    const auto& children = archer->getChildren();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[0].get(), archer->getEatEffect());
    EXPECT_EQ(children[1].get(), archer->getBody());
    EXPECT_EQ(children[2].get(), archer->getShieldEffect());
    EXPECT_EQ(children[3].get(), archer->getNameLabel());
    EXPECT_EQ(children[4].get(), archer->getHeartsBar());
    EXPECT_EQ(children[5].get(), archer->getLevelUpEffect());

    EXPECT_EQ(archer->getBody()->getArmatureName(), "Archer02");
    EXPECT_EQ(animation(*archer), 0);
    EXPECT_TRUE(archer->getBody()->isLooping());
    EXPECT_EQ(archer->getBody()->getRotation(), 0.0f);
    EXPECT_EQ(archer->getEatEffect()->getArmatureName(), "zidantexiao");
    EXPECT_EQ(archer->getEatEffect()->getCurrentAnimationIndex(), 0);
    EXPECT_FALSE(archer->getEatEffect()->isLooping());
    EXPECT_FALSE(archer->getShieldEffect()->isVisible());
    EXPECT_FALSE(archer->getLevelUpEffect()->isVisible());

    // The sixth weapon's picture is added to the bow bone as slot 3.
    eng::Bone* bow = archer->getBody()->getBone("throw");
    ASSERT_NE(bow, nullptr);
    ASSERT_EQ(bow->getDisplayCount(), 4);

    const eng::TextLabel* name = archer->getNameLabel();
    EXPECT_EQ(name->getText(), DataManager::getInstance().getPlayerNameByIndex(3));
    EXPECT_EQ(name->getFontName(), "arial");
    EXPECT_EQ(name->getFontSize(), 20.0f);
    EXPECT_EQ(name->getTextColor(), (eng::Color4B{255, 0, 255, 255}));
    EXPECT_EQ(name->getPosition(), eng::Vec2(0, 80));

    EXPECT_EQ(heartsPicture(*archer), "img/" + std::to_string(hearts) + "xue.png");
    EXPECT_EQ(archer->getHeartsBar()->getPercent(), 100.0f);
    EXPECT_EQ(archer->getHeartsBar()->getPosition(), eng::Vec2(0, 60));
    EXPECT_GT(archer->getHeartsBar()->getContentSize().width, 0.0f);
}

TEST_F(ArcherSpriteTest, EveryArcherTypeHasItsOwnBodyAndHearts) {
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        eng::RefPtr<ArcherSprite> archer = addArcher({500, 500}, type, 1);
        const int hearts = DataManager::getInstance().getFigureDataByArcherType(type).hp;
        EXPECT_EQ(archer->getBody()->getArmatureName(), "Archer0" + std::to_string(type));
        EXPECT_EQ(archer->getMaxHp(), hearts);
        EXPECT_EQ(heartsPicture(*archer), "img/" + std::to_string(hearts) + "xue.png");
    }
}

// --- Turning ---------------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    double fromDegrees;  // 360: the facing an archer starts with
    double toDegrees;
    // One entry for each call of rotateDirection, folded into [0, 360), so the length of the list
    // is also the number of turning steps made.
    std::vector<double> facings;  // after each turning step
};

// The rule behind the table: within ten degrees of the target the facing snaps to it, otherwise it
// moves a full twenty degrees the shorter way. From 0 to 11 the gap is 11, so the step goes to 20;
// the gap is then 9 and the next step snaps back to 11.
TEST_F(ArcherSpriteTest, TurnsAtMostTwentyDegreesAFrameTheShorterWay) {
    const std::vector<TurnCase> cases = {
        {"across zero counter-clockwise, one frame", 350, 10, {10}},
        {"across zero clockwise", 10, 350, {350}},
        {"exactly ten degrees snaps", 0, 10, {10}},
        {"eleven degrees overshoots, then snaps back", 0, 11, {20, 11}},
        {"clockwise when that is shorter", 90, 30, {70, 50, 30}},
        {"from the start facing toward pi", 360, 180, {20, 40, 60, 80, 100, 120, 140, 160, 180}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<ArcherSprite> archer = addArcher();
        // 360 marks the untouched starting facing, so those cases skip the preparatory turn. The
        // others use face(), which itself works through rotateDirection and stops the case from
        // proceeding unnoticed if the exact facing is not reached.
        if (c.fromDegrees != 360)
            face(*archer, degrees(c.fromDegrees));
        archer->setTargetDirection(degrees(c.toDegrees));
        for (std::size_t step = 0; step < c.facings.size(); ++step) {
            SCOPED_TRACE(step + 1);
            archer->rotateDirection();
            // The facing may be stored a full turn away from the expected number, so it is folded
            // before comparing. The body's rotation below is compared with the unfolded facing,
            // since it follows the stored value with the sign reversed.
            EXPECT_NEAR(wrappedDegrees(archer->getDirection()), c.facings[step], 1e-4);
            // The body shows the facing, clockwise in degrees.
            EXPECT_NEAR(archer->getBody()->getRotation(),
                        -archer->getDirection() * 180.0 / test::kPi, 1e-3);
        }
    }
}

// The frame step has two parts. Turning and the countdown for choosing a target run for a living
// archer even when it may not move; the shooting cooldown and the attack flag are handled after
// the check of getIsCanMove and stand still until it is true again.
TEST_F(ArcherSpriteTest, TheFrameStepTurnsEvenWhilePausedButNothingElseRuns) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    archer->setIsAI(false);
    archer->attack();
    ASSERT_EQ(archer->getShootCooldown(), 0.3f);
    archer->setIsCanMove(false);
    archer->setTargetDirection(degrees(90));

    stepFrames(3);
    // Three steps of twenty degrees from the starting facing give 60, still short of the target at
    // 90.
    EXPECT_NEAR(wrappedDegrees(archer->getDirection()), 60.0, 1e-4);
    EXPECT_FLOAT_EQ(archer->getTargetChooseDelay(), 1.0f - 3 * kFrame);
    EXPECT_EQ(archer->getShootCooldown(), 0.3f) << "a paused archer's cooldown stands still";
    EXPECT_TRUE(archer->getIsAttack());

    archer->setIsCanMove(true);
    stepFrames(1);
    // The cooldown resumes from the full 0.3 it had before the pause, so the one frame stepped
    // here is the first to be taken off.
    EXPECT_FLOAT_EQ(archer->getShootCooldown(), 0.3f - kFrame);
}

TEST_F(ArcherSpriteTest, ADeadArcherDoesNotStep) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    // A computer archer comes back half a second after dying. Making this one the player's keeps
    // that respawn out of the picture.
    archer->setIsAI(false);
    archer->getDamage(archer->getHp());
    ASSERT_FALSE(archer->getIsAlive());
    archer->setTargetDirection(degrees(90));
    stepFrames(5);
    // Both values are still those of creation: unlike a paused archer, a dead one neither turns
    // nor counts down.
    EXPECT_EQ(archer->getDirection(), 6.2831855f);
    EXPECT_EQ(archer->getTargetChooseDelay(), 1.0f);
}

// --- Status and animations ------------------------------------------------------------------

TEST_F(ArcherSpriteTest, EachStatusPlaysTheAnimationOfTheWeaponSet) {
    struct Animations {
        int standing, running, dead, shootRunning, shootStanding;
    };
    auto animationsOf = [](WeaponSet set) -> Animations {
        switch (set) {
            case WeaponSet::A:
                return {0, 1, 2, 5, 6};
            case WeaponSet::B:
                return {7, 8, 2, 11, 18};
            case WeaponSet::C:
                return {12, 13, 2, 16, 17};
        }
        ADD_FAILURE() << "a weapon set without animations";
        return {};
    };
    for (const ArrowTypeRow& type : kArrowTypes) {
        const Animations row = animationsOf(type.weaponSet);
        SCOPED_TRACE(type.id);
        eng::RefPtr<ArcherSprite> archer = addArcher();
        archer->setBulletType(type.id);
        // A new weapon switches the animation set at once.
        EXPECT_EQ(animation(*archer), row.standing);
        const std::vector<std::pair<int, int>> statuses = {
            {ArcherSprite::kRunning, row.running},
            {ArcherSprite::kShootingRunning, row.shootRunning},
            {ArcherSprite::kShootingStanding, row.shootStanding},
            {ArcherSprite::kStanding, row.standing},
            {ArcherSprite::kDead, row.dead},
        };
        for (const auto& [status, expected] : statuses) {
            SCOPED_TRACE(status);
            archer->setArcherStatus(status);
            EXPECT_EQ(archer->getArcherStatus(), status);
            EXPECT_EQ(animation(*archer), expected);
            const bool loops =
                status == ArcherSprite::kStanding || status == ArcherSprite::kRunning;
            EXPECT_EQ(archer->getBody()->isLooping(), loops);
        }
    }
}

TEST_F(ArcherSpriteTest, WhileShootingStandingAndRunningBecomeTheShootingPoses) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    // The flag is set directly instead of through attack(), so the redirection of the status is
    // tested without a cooldown or a shot.
    archer->setIsAttack(true);
    archer->setIsMove(true);
    archer->setArcherStatus(ArcherSprite::kRunning);
    // The stored status is the one substituted, not the one asked for. Code that sets kRunning and
    // then compares against kRunning will therefore not match while the archer is shooting.
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kShootingRunning);
    EXPECT_EQ(animation(*archer), 5);
    EXPECT_TRUE(archer->getIsMove());

    archer->setArcherStatus(ArcherSprite::kStanding);
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kShootingStanding);
    EXPECT_EQ(animation(*archer), 6);
    EXPECT_FALSE(archer->getIsMove()) << "the standing pose ends the run";
}

TEST_F(ArcherSpriteTest, ASameStatusDoesNotRestartItsAnimation) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    archer->setArcherStatus(ArcherSprite::kShootingStanding);
    // 25 frames are about 0.42 s, enough for the pose to play to its end, as the assertion
    // confirms. A restart would make the body incomplete again, so isComplete after the second
    // call tells the two outcomes apart.
    stepFrames(25);
    ASSERT_TRUE(archer->getBody()->isComplete());
    archer->setArcherStatus(ArcherSprite::kShootingStanding);
    EXPECT_TRUE(archer->getBody()->isComplete());
}

TEST_F(ArcherSpriteTest, AWeaponChangeSwitchesTheBowBoneAndHoldsIt) {
    struct Row {
        int bulletType;
        int display;
    };
    // One archer is used for all the weapons on purpose: what the bow shows depends on the weapon
    // held before, which a fresh archer per row would hide.
    eng::RefPtr<ArcherSprite> archer = addArcher();
    eng::Bone* bow = archer->getBody()->getBone("throw");
    ASSERT_NE(bow, nullptr);
    const int untouched = bow->getDisplayIndex();
    archer->setBulletType(3);
    EXPECT_EQ(bow->getDisplayIndex(), untouched);
    EXPECT_FALSE(bow->isDisplayForced());

    // Five types set the bone's display and hold it, so the body's animations do not choose
    // another. Type 4 is held as well, at -1, which is none of the four slots.
    for (const Row row : {Row{1, 0}, Row{2, 1}, Row{5, 2}, Row{6, 3}, Row{4, -1}}) {
        SCOPED_TRACE(row.bulletType);
        archer->setBulletType(row.bulletType);
        EXPECT_EQ(bow->getDisplayIndex(), row.display);
        EXPECT_TRUE(bow->isDisplayForced());
    }
    // Back to type 6, since the last row left the index at -1. The checks after this one need a
    // slot they can recognise when types 0 and 3 leave it alone.
    archer->setBulletType(6);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(bow->getDisplay()), nullptr) << "the added picture";
    // Types 0 and 3 keep what the previous weapon showed.
    archer->setBulletType(0);
    EXPECT_EQ(bow->getDisplayIndex(), 3);
    archer->setBulletType(3);
    EXPECT_EQ(bow->getDisplayIndex(), 3);
}

// --- Movement ----------------------------------------------------------------------------------

TEST_F(ArcherSpriteTest, ThePlayersArcherMovesAndTheFieldScrollsUnderIt) {
    GameMap* map = startMatch();
    const eng::Vec2 start = quietSpot();
    eng::RefPtr<ArcherSprite> archer = addMapArcher(start, false);
    const eng::Vec2 mapStart = map->getPosition();

    stepFrames(5);
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kStanding) << "standing still";
    EXPECT_FALSE(archer->getIsMove());

    archer->move(degrees(30));
    const eng::Vec2 step{tuning::kPlayerSpeed * std::cos(degrees(30)),
                         tuning::kPlayerSpeed * std::sin(degrees(30))};
    EXPECT_EQ(archer->getVelocity(), step);
    EXPECT_EQ(archer->getPosition(), start + step);
    EXPECT_EQ(map->getPosition(), mapStart - step);
    EXPECT_TRUE(archer->getIsMove());
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kRunning);
    EXPECT_EQ(animation(*archer), 1);

    // Speed is the rate times UpdateScale.
    archer->setUpdateScale(2.0f);
    archer->move(0.0f);
    EXPECT_EQ(archer->getVelocity(), eng::Vec2(10.5f, 0.0f));
}

TEST_F(ArcherSpriteTest, ABlockedAxisStopsAndAComputerArcherTurnsAround) {
    startMatch();
    struct Row {
        const char* name;
        eng::Vec2 position;
        double directionDegrees;
        bool walksThrough;
        bool movesX, movesY;
        bool bounces;
    };
    const std::vector<Row> rows = {
        {"left edge blocks x, y still moves", {32, 1400}, 135, true, false, true, true},
        {"top edge blocks y, x still moves", {1400, 2776}, 45, true, true, false, true},
        {"corner blocks both", {32, 32}, 225, true, false, false, true},
        {"obstacle blocks x", {981, 1044}, 0, false, false, false, true},
        {"walking through the obstacle", {981, 1044}, 0, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::RefPtr<ArcherSprite> archer = addMapArcher(row.position);
        archer->setIsCQ(row.walksThrough);
        archer->setRandomCount(42);
        const float direction = degrees(row.directionDegrees);
        const eng::Vec2 full{tuning::kComputerSpeed * std::cos(direction),
                             tuning::kComputerSpeed * std::sin(direction)};
        const eng::Vec2 expected{row.movesX ? full.x : 0.0f, row.movesY ? full.y : 0.0f};

        // The bounce draws one number from the game's random source.
        eng::seedRandom(99);
        const float u = eng::randomFloat();
        eng::seedRandom(99);
        archer->move(direction);

        EXPECT_EQ(archer->getPosition(), row.position + expected);
        EXPECT_EQ(archer->getVelocity(), expected);
        const bool anyMove = expected.x != 0.0f || expected.y != 0.0f;
        EXPECT_EQ(archer->getIsMove(), anyMove);
        EXPECT_EQ(archer->getArcherStatus(),
                  anyMove ? ArcherSprite::kRunning : ArcherSprite::kStanding);
        if (row.bounces) {
            EXPECT_EQ(archer->getTargetDirection(),
                      static_cast<float>(direction + test::kPi + u * test::kPi / 2));
            EXPECT_EQ(archer->getRandomCount(), 0);
        } else {
            EXPECT_EQ(archer->getTargetDirection(), 6.2831855f);
            EXPECT_EQ(archer->getRandomCount(), 42);
        }
    }
}

TEST_F(ArcherSpriteTest, TheBounceTurnsBetweenAHalfAndThreeQuartersOfATurn) {
    startMatch();
    for (int i = 0; i < 20; ++i) {
        eng::RefPtr<ArcherSprite> archer = addMapArcher({32, 1400});
        archer->setIsCQ(true);
        archer->move(degrees(170));
        // The target direction is stored without being folded into one turn, so the plain
        // difference is the angle turned: 170 becomes something from 350 to 440. Twenty archers
        // give twenty draws to check against the range.
        const double turn = archer->getTargetDirection() * 180.0 / test::kPi - 170.0;
        EXPECT_GE(turn, 180.0 - 1e-4);
        EXPECT_LE(turn, 270.0 + 1e-4);
    }
}

TEST_F(ArcherSpriteTest, AnUnblockedComputerArcherKeepsItsHeadingAndTheFieldStays) {
    GameMap* map = startMatch();
    const eng::Vec2 start = quietSpot();
    eng::RefPtr<ArcherSprite> archer = addMapArcher(start);
    const eng::Vec2 mapStart = map->getPosition();
    archer->move(degrees(200));
    EXPECT_EQ(archer->getPosition(),
              start + eng::Vec2(tuning::kComputerSpeed * std::cos(degrees(200)),
                                tuning::kComputerSpeed * std::sin(degrees(200))));
    EXPECT_EQ(map->getPosition(), mapStart);
    EXPECT_EQ(archer->getTargetDirection(), 6.2831855f);
}

TEST_F(ArcherSpriteTest, ThePlayersFieldDoesNotScrollAlongABlockedAxis) {
    GameMap* map = startMatch();
    eng::RefPtr<ArcherSprite> archer = addMapArcher({1400, 2776}, false);
    archer->setIsCQ(true);
    const eng::Vec2 mapStart = map->getPosition();
    archer->move(degrees(45));
    const float along = tuning::kPlayerSpeed * std::cos(degrees(45));
    EXPECT_EQ(archer->getPosition(), eng::Vec2(1400 + along, 2776));
    EXPECT_EQ(map->getPosition(), mapStart - eng::Vec2(along, 0));

    // Into the corner nothing moves, and the archer keeps standing.
    eng::RefPtr<ArcherSprite> cornered = addMapArcher({32, 2776}, false);
    cornered->move(degrees(135));
    EXPECT_EQ(cornered->getPosition(), eng::Vec2(32, 2776));
    EXPECT_EQ(map->getPosition(), mapStart - eng::Vec2(along, 0));
    EXPECT_EQ(cornered->getArcherStatus(), ArcherSprite::kStanding);
    EXPECT_FALSE(cornered->getIsMove());
}

TEST_F(ArcherSpriteTest, MovingNeedsAMapALifeAndLeaveToMove) {
    eng::RefPtr<ArcherSprite> archer = addArcher({700, 700});
    archer->move(0.0f);
    EXPECT_EQ(archer->getVelocity(), eng::Vec2(tuning::kComputerSpeed, 0.0f))
        << "the step is still worked out";
    EXPECT_EQ(archer->getPosition(), eng::Vec2(700, 700));
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kStanding);

    startMatch();
    eng::RefPtr<ArcherSprite> paused = addMapArcher({700, 700});
    paused->setIsCanMove(false);
    paused->move(0.0f);
    EXPECT_EQ(paused->getPosition(), eng::Vec2(700, 700));
    EXPECT_EQ(paused->getVelocity(), eng::Vec2());

    eng::RefPtr<ArcherSprite> dead = addMapArcher({700, 700});
    dead->setIsAlive(false);
    dead->move(0.0f);
    EXPECT_EQ(dead->getPosition(), eng::Vec2(700, 700));
    EXPECT_EQ(dead->getVelocity(), eng::Vec2());
}

// A NaN or infinity stored as a direction would spread through sine and cosine into the position,
// where no later step could remove it. Such a call is ignored and leaves the last good direction,
// here 40 degrees.
TEST_F(ArcherSpriteTest, NumbersThatAreNoDirectionChangeNothing) {
    startMatch();
    eng::RefPtr<ArcherSprite> archer = addMapArcher({700, 700});
    archer->setTargetDirection(degrees(40));
    archer->setTargetDirection(std::numeric_limits<float>::quiet_NaN());
    archer->setTargetDirection(std::numeric_limits<float>::infinity());
    EXPECT_EQ(archer->getTargetDirection(), degrees(40));
    archer->move(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(archer->getPosition(), eng::Vec2(700, 700));
    EXPECT_EQ(archer->getVelocity(), eng::Vec2());
}

// --- The computer archer's frame step --------------------------------------------------------

TEST_F(ArcherSpriteTest, AComputerArcherAimsAtItsTargetAndShoots) {
    struct Row {
        const char* name;
        eng::Vec2 offset;
        double aim;
        bool wasMoving;
        int pose;
        bool moving;
    };
    // Distance decides the pose. At 300 points or more the archer keeps moving or standing as it
    // was; at (60, -60), about 85 points away, it stops to shoot even though it was running.
    const std::vector<Row> rows = {
        {"far, running", {300, 300}, 45, true, ArcherSprite::kShootingRunning, true},
        {"far, standing", {0, -300}, 270, false, ArcherSprite::kShootingStanding, false},
        {"close: shoots standing", {60, -60}, 315, true, ArcherSprite::kShootingStanding, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400});
        eng::RefPtr<ArcherSprite> target = addArcher(eng::Vec2(1400, 1400) + row.offset);
        archer->setIsMove(row.wasMoving);
        archer->setTargetArcher(target.get());

        // One frame does the whole sequence: aim at the target, forget it, start the attack and
        // take the first frame off the new cooldown. That is why the cooldown reads 0.3 - 1/60 and
        // not 0.3.
        stepFrames(1);
        EXPECT_NEAR(wrappedDegrees(archer->getTargetDirection()), row.aim, 1e-4);
        // A target serves for a single frame. To go on shooting, an archer must be given one
        // again, as the next test does.
        EXPECT_EQ(archer->getTargetArcher(), nullptr);
        EXPECT_TRUE(archer->getIsAttack());
        EXPECT_FLOAT_EQ(archer->getShootCooldown(), 0.3f - kFrame);
        EXPECT_EQ(archer->getArcherStatus(), row.pose);
        EXPECT_EQ(archer->getIsMove(), row.moving);
    }
}

TEST_F(ArcherSpriteTest, AWeakComputerArcherDropsAStrongerTargetAndSkipsTheRestOfTheStep) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400}, 1);
    eng::RefPtr<ArcherSprite> strong = addArcher({1400, 1700}, 4);
    // The attack comes first to leave a running cooldown of 0.3. If it is still exactly 0.3 after
    // the step, the frame ended before reaching the countdown.
    archer->attack();
    archer->getDamage(archer->getHp() - 2.0f);
    ASSERT_EQ(archer->getHp(), 2.0f);
    archer->setTargetArcher(strong.get());

    stepFrames(1);
    EXPECT_EQ(archer->getTargetArcher(), nullptr);
    // Aiming comes before the comparison of strength, so the direction changes to 90 degrees
    // although the target is then dropped.
    EXPECT_NEAR(wrappedDegrees(archer->getTargetDirection()), 90.0, 1e-4) << "it still aims";
    EXPECT_EQ(archer->getShootCooldown(), 0.3f) << "the cooldown skipped this frame";

    // An equal rival is fought.
    eng::RefPtr<ArcherSprite> equal = addArcher({1400, 1100}, 1);
    equal->getDamage(1.0f);
    archer->setTargetArcher(equal.get());
    // The first of these frames uses up the target while the old cooldown still refuses a shot.
    // Twenty frames outlast its 18, so the target set again below meets an archer that is free to
    // shoot, and a fresh cooldown proves that it did.
    stepFrames(20);  // past the cooldown, then the target of the next frame
    archer->setTargetArcher(equal.get());
    stepFrames(1);
    EXPECT_FLOAT_EQ(archer->getShootCooldown(), 0.3f - kFrame);
}

// Two archers on one spot have a zero offset, which has no direction. The aim of 123 degrees is
// kept, and the facing must stay a finite number.
TEST_F(ArcherSpriteTest, ATargetOnTheArchersOwnSpotKeepsTheAim) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400});
    eng::RefPtr<ArcherSprite> target = addArcher({1400, 1400});
    archer->setTargetDirection(degrees(123));
    archer->setTargetArcher(target.get());
    stepFrames(1);
    EXPECT_EQ(archer->getTargetDirection(), degrees(123));
    EXPECT_TRUE(std::isfinite(archer->getDirection()));
    EXPECT_TRUE(archer->getIsAttack()) << "it still shoots";
}

// --- Growth ------------------------------------------------------------------------------------

TEST_F(ArcherSpriteTest, APelletAtNinetyExperienceGainsALevel) {
    struct Row {
        float expTemp;
        int exp;
    };
    for (const Row row : {Row{1.0f, 0}, Row{1.5f, 5}}) {
        SCOPED_TRACE(row.expTemp);
        eng::RefPtr<ArcherSprite> archer = addArcher();
        // Nine gains of 10 stop just short of the 100 that level 1 needs. The factor is set only
        // afterwards: with 1.5 in force, nine gains would already be 135 and the level would come
        // too early.
        for (int i = 0; i < 9; ++i)
            archer->addExp(0.0f);
        ASSERT_EQ(archer->getArcherExp(), 90);
        archer->getDamage(1.0f);
        archer->setExpTemp(row.expTemp);

        // The pellet adds 10 times the factor: 90 + 10 leaves 0 after the level, 90 + 15 leaves 5.
        // Its second argument goes to the score and has no part in the experience.
        archer->eatFood(battle::kExpFood, 15.0f);
        EXPECT_EQ(archer->getArcherLv(), 2);
        EXPECT_EQ(archer->getArcherExp(), row.exp);
        EXPECT_EQ(archer->getScore(), 15);
        EXPECT_EQ(archer->getHp(), static_cast<float>(archer->getMaxHp())) << "hearts refilled";
        EXPECT_EQ(archer->getHeartsBar()->getPercent(), 100.0f);
        EXPECT_EQ(archer->getEatEffect()->getCurrentAnimationIndex(), 0);
        EXPECT_TRUE(archer->getLevelUpEffect()->isVisible());
        EXPECT_EQ(archer->getLevelUpEffect()->getCurrentAnimationIndex(), 4);
        EXPECT_FALSE(archer->getLevelUpEffect()->isLooping());
    }
}

TEST_F(ArcherSpriteTest, ExperienceGainsOneLevelAtMostAndScoreIsTruncated) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    // With a factor of 25 a gain is 250: level 1 takes 100 of it and 150 remain, below the 200
    // that level 2 asks for.
    archer->setExpTemp(25.0f);
    archer->addExp(2.7f);
    EXPECT_EQ(archer->getArcherLv(), 2);
    EXPECT_EQ(archer->getArcherExp(), 150);
    EXPECT_EQ(archer->getScore(), 2);

    archer->setGrowSpeed(2);
    archer->addExp(15.0f);
    // The growth speed doubles the score, 2 + 15 * 2 = 32, but not the experience, which again
    // rises by 250.
    EXPECT_EQ(archer->getScore(), 32);
    // Level 2 needs 200: 150 + 250 reaches level 3 with 200 left.
    EXPECT_EQ(archer->getArcherLv(), 3);
    EXPECT_EQ(archer->getArcherExp(), 200);
}

TEST_F(ArcherSpriteTest, AHeartPelletGivesOneHeartUpToTheMaximum) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400}, 4);
    const float full = archer->getHp();
    archer->getDamage(2.0f);
    archer->eatFood(battle::kHeartFood, 15.0f);
    // The pellet returns one of the two lost hearts and ignores the 15, which counts for
    // experience pellets. Of the two pellets below, the first fills the last heart and the second
    // changes nothing.
    EXPECT_EQ(archer->getHp(), full - 1.0f);
    EXPECT_EQ(archer->getEatEffect()->getCurrentAnimationIndex(), 1);
    EXPECT_FLOAT_EQ(archer->getHeartsBar()->getPercent(), (full - 1.0f) / full * 100.0f);
    EXPECT_EQ(archer->getArcherExp(), 0);
    EXPECT_EQ(archer->getScore(), 0);
    archer->eatFood(battle::kHeartFood, 15.0f);
    archer->eatFood(battle::kHeartFood, 15.0f);
    EXPECT_EQ(archer->getHp(), full);
}

TEST_F(ArcherSpriteTest, ShrinkingStopsBelowSixTenths) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    const auto shrink = [&] {
        // As the shrink prop computes it: the float scale widened, minus 0.1, rounded back.
        archer->setArcherScale(static_cast<float>(static_cast<double>(archer->getScale()) - 0.1));
    };
    shrink();
    EXPECT_EQ(archer->getScale(), 0.9f);
    shrink();
    EXPECT_FLOAT_EQ(archer->getScale(), 0.8f);
    shrink();
    EXPECT_EQ(archer->getScale(), 0.69999993f);
    shrink();
    // A scale under the limit is refused outright, not raised to the limit, so the archer stays
    // where the previous shrink left it. Exactly 0.6 is still accepted, as the last check shows.
    EXPECT_EQ(archer->getScale(), 0.69999993f) << "0.5999999 is refused";
    archer->setArcherScale(0.6f);
    EXPECT_EQ(archer->getScale(), 0.6f);
}

TEST_F(ArcherSpriteTest, AShieldTakesTheNextHitsAndCannotBeStacked) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    const float hearts = archer->getHp();
    ASSERT_TRUE(archer->setWuDi(3));
    EXPECT_TRUE(archer->getShieldEffect()->isVisible());
    EXPECT_EQ(archer->getShieldEffect()->getCurrentAnimationIndex(), 3);
    EXPECT_TRUE(archer->getShieldEffect()->isLooping());
    // While a shield is up a second one is refused and the return value says so; the remaining
    // count is neither added to nor renewed.
    EXPECT_FALSE(archer->setWuDi(3));
    EXPECT_EQ(archer->getWuDiCount(), 3);

    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        // The shield counts hits, not damage: 10 points cost one count just like 1 point would.
        // The effect disappears with the third hit, and the fourth is the first to reach the
        // hearts.
        EXPECT_FALSE(archer->getDamage(10.0f));
        EXPECT_EQ(archer->getHp(), hearts);
        EXPECT_EQ(archer->getShieldEffect()->isVisible(), hit < 3);
    }
    EXPECT_FALSE(archer->getDamage(1.0f));
    EXPECT_EQ(archer->getHp(), hearts - 1.0f);
    EXPECT_TRUE(archer->setWuDi(1)) << "a spent shield can be raised again";
}

TEST_F(ArcherSpriteTest, HitsCostHeartsAndTheLastOneKills) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400}, 1);
    archer->setIsAI(false);
    const float hearts = archer->getHp();
    EXPECT_FALSE(archer->getDamage(1.0f));
    EXPECT_FLOAT_EQ(archer->getHeartsBar()->getPercent(), (hearts - 1.0f) / hearts * 100.0f);
    // One heart is already gone, so taking hearts - 2 more leaves exactly 1 for the final hit.
    archer->getDamage(hearts - 2.0f);
    ASSERT_EQ(archer->getHp(), 1.0f);
    // getDamage returns true for the hit that kills and false for a hit that is survived or caught
    // by the shield, so the caller can tell a kill from a wound.
    EXPECT_TRUE(archer->getDamage(1.0f));
    EXPECT_EQ(archer->getHp(), 0.0f);
    EXPECT_FALSE(archer->getIsAlive());
    EXPECT_FALSE(archer->getIsCanMove());
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kDead);
}

TEST_F(ArcherSpriteTest, HeartsRefillAndGrow) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400}, 2);
    EXPECT_FALSE(archer->fullHeart()) << "a full archer does not use up the heart item";
    archer->getDamage(1.0f);
    EXPECT_TRUE(archer->fullHeart());
    EXPECT_EQ(archer->getHp(), static_cast<float>(archer->getMaxHp()));
    EXPECT_EQ(archer->getHeartsBar()->getPercent(), 100.0f);

    // The maxima expected after three growth calls. Type 2 starts at 4 and goes to 6 and 8; a
    // third gain would make 10 and is refused. Type 3 goes from 5 to 7 and 9 in the same way.
    struct Row {
        int type;
        std::vector<int> maxima;
    };
    for (const Row& row : {Row{2, {6, 8, 8}}, Row{3, {7, 9, 9}}}) {
        eng::RefPtr<ArcherSprite> growing = addArcher({1400, 1400}, row.type);
        ASSERT_EQ(growing->getMaxHp(), row.maxima[0] - 2) << "the table's hearts changed";
        for (int maximum : row.maxima) {
            SCOPED_TRACE(maximum);
            // A heart is taken before each gain. The final check expects the maximum less one,
            // which holds only if the second gain left the archer full and the refused third one
            // healed nothing.
            growing->getDamage(1.0f);
            growing->addInitHp();
            EXPECT_EQ(growing->getMaxHp(), maximum);
            EXPECT_EQ(heartsPicture(*growing), "img/" + std::to_string(maximum) + "xue.png");
        }
        // The refusal leaves the hearts as they were after the last hit.
        EXPECT_EQ(growing->getHp(), static_cast<float>(row.maxima.back() - 1));
    }
}

TEST_F(ArcherSpriteTest, ArrowCountsStopAtThree) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    // Five calls are more than any of the counts can take: front and line start at 1 and accept
    // two, back starts at 0 and accepts three.
    for (int i = 0; i < 5; ++i) {
        archer->addFrontBulletNum();
        archer->addBackBulletNum();
        archer->addLineBulletNum();
    }
    EXPECT_EQ(archer->getFrontBulletNum(), 3);
    EXPECT_EQ(archer->getBackBulletNum(), 3);
    EXPECT_EQ(archer->getLineBulletNum(), 3);
}

// --- Death and respawn -----------------------------------------------------------------------

TEST_F(ArcherSpriteTest, AComputerArcherComesBackHalfASecondAfterDying) {
    eng::RefPtr<ArcherSprite> archer = addArcher({1400, 1400}, 2);
    // Everything that a respawn either keeps or resets is moved off its starting value here, since
    // a field still at its default could not show which of the two happened.
    growTo(*archer, 5);
    const int exp = archer->getArcherExp();
    archer->setBulletType(2);
    archer->addFrontBulletNum();
    archer->addBackBulletNum();
    archer->addLineBulletNum();
    archer->setExpTemp(1.5f);
    archer->setIsCQ(true);
    archer->setIsBulletCQ(true);
    archer->setArcherScale(0.8f);
    archer->setScore(300);
    archer->setKillNum(4);

    EXPECT_TRUE(archer->getDamage(archer->getHp()));
    EXPECT_FALSE(archer->getIsAlive());
    EXPECT_EQ(animation(*archer), 2);

    stepFrames(27);
    EXPECT_FALSE(archer->getIsAlive()) << "0.45 s";
    EXPECT_EQ(archer->getPosition(), eng::Vec2(1400, 1400));
    stepFrames(3);
    ASSERT_TRUE(archer->getIsAlive()) << "0.5 s";
    EXPECT_TRUE(archer->getIsCanMove());
    // The archer comes back at a random place at least 50 points inside the field; the upper bound
    // is 2808 - 50 = 2758.
    EXPECT_NE(archer->getPosition(), eng::Vec2(1400, 1400));
    EXPECT_GE(archer->getPositionX(), 50.0f);
    EXPECT_LT(archer->getPositionX(), 2758.0f);
    EXPECT_GE(archer->getPositionY(), 50.0f);
    EXPECT_LT(archer->getPositionY(), 2758.0f);
    // Level, experience, kills and weapon survive the death. The score drops from 300 to 50, while
    // the arrow counts, the experience factor, both walking-through flags and the scale go back to
    // their starting values.
    EXPECT_EQ(archer->getScore(), 50);
    EXPECT_EQ(archer->getArcherLv(), 5);
    EXPECT_EQ(archer->getArcherExp(), exp);
    EXPECT_EQ(archer->getKillNum(), 4);
    EXPECT_EQ(archer->getHp(), static_cast<float>(archer->getMaxHp()));
    EXPECT_EQ(archer->getBulletType(), 2);
    EXPECT_EQ(archer->getFrontBulletNum(), 1);
    EXPECT_EQ(archer->getBackBulletNum(), 0);
    EXPECT_EQ(archer->getLineBulletNum(), 1);
    EXPECT_EQ(archer->getExpTemp(), 1.0f);
    EXPECT_FALSE(archer->getIsCQ());
    EXPECT_FALSE(archer->getIsBulletCQ());
    EXPECT_EQ(archer->getScale(), 1.0f);
    EXPECT_EQ(archer->getWuDiCount(), 0) << "only the player's archer comes back shielded";
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kStanding);
    EXPECT_EQ(animation(*archer), 7) << "standing with weapon set B";
}

TEST_F(ArcherSpriteTest, ThePlayersArcherStaysDeadUntilResurrectedInPlace) {
    eng::RefPtr<ArcherSprite> archer = addArcher({900, 900}, 1);
    archer->setIsAI(false);
    archer->setScore(120);
    archer->addBackBulletNum();
    archer->getDamage(archer->getHp());

    // A full second, twice the delay after which a computer archer would be back, so the player's
    // archer is shown to wait for resurrection().
    stepFrames(60);
    EXPECT_FALSE(archer->getIsAlive());
    // The death animation has played once and holds its last frame.
    EXPECT_EQ(animation(*archer), 2);
    EXPECT_FALSE(archer->getBody()->isLooping());
    EXPECT_TRUE(archer->getBody()->isComplete());

    archer->resurrection();
    EXPECT_TRUE(archer->getIsAlive());
    EXPECT_TRUE(archer->getIsCanMove());
    EXPECT_EQ(archer->getPosition(), eng::Vec2(900, 900));
    // Unlike the respawn of a computer archer, this one keeps the place and the whole score, and
    // it raises a shield for three hits. The extra arrows are lost in both cases.
    EXPECT_EQ(archer->getScore(), 120);
    EXPECT_EQ(archer->getHp(), static_cast<float>(archer->getMaxHp()));
    EXPECT_EQ(archer->getBackBulletNum(), 0);
    EXPECT_EQ(archer->getArcherStatus(), ArcherSprite::kStanding);
    EXPECT_EQ(animation(*archer), 0);
    EXPECT_EQ(archer->getWuDiCount(), 3);
    EXPECT_TRUE(archer->getShieldEffect()->isVisible());
}

// --- Shooting ----------------------------------------------------------------------------------

TEST_F(ArcherSpriteTest, PressingEveryFrameShootsOncePerThreeTenthsOfASecond) {
    eng::RefPtr<ArcherSprite> archer = addArcher();
    archer->setIsAI(false);
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 180; ++frame) {
        // An accepted press is recognised by the cooldown going up, which attack() does and a
        // frame step does not. The value must be read before the press and compared before
        // stepFrames takes time off it.
        const float before = archer->getShootCooldown();
        archer->attack();
        if (archer->getShootCooldown() > before)
            shotFrames.push_back(frame);
        stepFrames(1);
    }
    ASSERT_GE(shotFrames.size(), 9u);
    EXPECT_LE(shotFrames.size(), 10u);
    for (std::size_t i = 1; i < shotFrames.size(); ++i) {
        const int gap = shotFrames[i] - shotFrames[i - 1];
        // 0.3 s is 18 frames, but subtracting 1/60 eighteen times in floating point can leave a
        // tiny remainder, and the shot then waits for the nineteenth.
        EXPECT_TRUE(gap == 18 || gap == 19) << "gap of " << gap << " frames";
    }
}

TEST_F(ArcherSpriteTest, TheShootingPoseLastsThreeTenthsOfASecond) {
    struct Row {
        bool moving;
        int pose, after;
    };
    for (const Row row : {Row{false, ArcherSprite::kShootingStanding, ArcherSprite::kStanding},
                          Row{true, ArcherSprite::kShootingRunning, ArcherSprite::kRunning}}) {
        SCOPED_TRACE(row.moving);
        eng::RefPtr<ArcherSprite> archer = addArcher();
        archer->setIsAI(false);
        archer->setIsMove(row.moving);
        archer->attack();
        EXPECT_TRUE(archer->getIsAttack());
        EXPECT_EQ(archer->getArcherStatus(), row.pose);
        // 17 frames are about 0.283 s and 19 about 0.317 s. The checks stand on either side of 0.3
        // and leave out frame 18, where rounding decides.
        stepFrames(17);
        EXPECT_TRUE(archer->getIsAttack());
        EXPECT_EQ(archer->getArcherStatus(), row.pose);
        stepFrames(2);
        EXPECT_FALSE(archer->getIsAttack());
        EXPECT_EQ(archer->getArcherStatus(), row.after);
    }
}

TEST_F(ArcherSpriteTest, VolleysLeaveATenthOfASecondApart) {
    startMatch();
    eng::RefPtr<ArcherSprite> archer = addMapArcher(quietSpot(), false);
    for (int i = 0; i < 3; ++i) {
        archer->addFrontBulletNum();  // 1 to 3; the extra call is refused
        archer->addBackBulletNum();   // 0 to 3
        archer->addLineBulletNum();
    }
    archer->attack();
    // Pairs of frames to step and arrows then expected. Three arrows forward and three back make a
    // volley of 6; volleys appear after 6, 12 and 18 frames, and the checks at 5, 11 and 17 show
    // that none comes early. The last pair, up to frame 30, shows that there is no fourth.
    const std::vector<std::pair<int, std::size_t>> expected = {{5, 0},  {1, 6},  {5, 6},  {1, 12},
                                                               {5, 12}, {1, 18}, {12, 18}};
    int elapsed = 0;
    for (const auto& [frames, count] : expected) {
        stepFrames(frames);
        elapsed += frames;
        EXPECT_EQ(arrows().size(), count) << "after " << elapsed << " frames";
    }
}

// Two arrows go 20 degrees to either side, three go 30 to either side and one straight, and the
// back arrows form the same fan around the opposite direction. For a target of 350 with three in
// front and one behind: 380 is 20, then 350 and 320, and 350 + 180 = 530 is 170. Types 3 and 4
// ignore the counts.
TEST_F(ArcherSpriteTest, EachVolleyFansOutFromTheTargetDirection) {
    struct Row {
        const char* name;
        int front, back, bulletType;
        double target;
        std::vector<double> directions;
    };
    const std::vector<Row> rows = {
        {"one", 1, 0, 0, 90, {90}},
        {"two: none straight ahead", 2, 0, 0, 90, {110, 70}},
        {"three", 3, 0, 0, 90, {120, 90, 60}},
        {"one back", 1, 1, 1, 90, {90, 270}},
        {"two back", 2, 2, 5, 90, {110, 70, 290, 250}},
        {"three and three", 3, 3, 6, 90, {120, 90, 60, 300, 270, 240}},
        {"wrapping past a full turn", 3, 1, 2, 350, {20, 350, 320, 170}},
        {"a strike is one arrow", 3, 3, 3, 90, {90}},
        {"so is type 4", 2, 3, 4, 90, {90}},
    };
    startMatch();
    const eng::Vec2 spot = quietSpot();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::RefPtr<ArcherSprite> archer = addMapArcher(spot);
        archer->setArcherId(7);
        archer->setBulletType(row.bulletType);
        // Starts at 1 because a new archer already has one front arrow, while the loop for the
        // back arrows starts at 0.
        for (int i = 1; i < row.front; ++i)
            archer->addFrontBulletNum();
        for (int i = 0; i < row.back; ++i)
            archer->addBackBulletNum();
        archer->setTargetDirection(degrees(row.target));
        // No frames are stepped, so arrows of earlier rows are still on the map. The new ones
        // follow them in creation order, and this count is where they begin.
        const std::size_t before = arrows().size();

        // Called directly, this makes one volley at once, without the cooldown, the delay or the
        // repeats that attack() adds.
        archer->createBullet();
        const std::vector<BulletSprite*> all = arrows();
        ASSERT_EQ(all.size() - before, row.directions.size());
        for (std::size_t i = 0; i < row.directions.size(); ++i) {
            const BulletSprite* arrow = all[before + i];
            EXPECT_NEAR(wrappedDegrees(arrow->getDirection()), row.directions[i], 1e-4) << i;
            EXPECT_EQ(arrow->getBulletType(), row.bulletType);
            EXPECT_EQ(arrow->getArcherId(), 7);
            EXPECT_EQ(arrow->getPosition(), archer->getBulletPos());
            EXPECT_EQ(arrow->getLocalZOrder(), battle::kZArrow);
        }
    }
}

TEST_F(ArcherSpriteTest, ArrowsLeaveTheDrawnMuzzleButFlyAlongTheTargetDirection) {
    startMatch();
    const eng::Vec2 spot = quietSpot();
    eng::RefPtr<ArcherSprite> archer = addMapArcher(spot);
    face(*archer, 0.0f);
    // The facing stays at 0 because no frame is stepped, so facing and target differ by a quarter
    // turn. The muzzle offset (40, 0) follows the facing, the flight follows the target.
    archer->setTargetDirection(degrees(90));  // still turning
    archer->createBullet();
    ASSERT_EQ(arrows().size(), 1u);
    EXPECT_EQ(arrows()[0]->getPosition(), spot + eng::Vec2(40, 0));
    EXPECT_NEAR(wrappedDegrees(arrows()[0]->getDirection()), 90.0, 1e-4);
}

TEST_F(ArcherSpriteTest, AStrikeIsOneArrowATenthOfASecondAfterThePress) {
    startMatch();
    const eng::Vec2 spot = quietSpot();
    eng::RefPtr<ArcherSprite> archer = addMapArcher(spot, false);
    archer->setBulletType(3);
    for (int i = 0; i < 3; ++i) {
        archer->addFrontBulletNum();  // 1 to 3; the extra call is refused
        archer->addBackBulletNum();   // 0 to 3
        archer->addLineBulletNum();
    }
    // Facing and target are made equal before the press, so that the frames stepped afterwards do
    // not turn the archer and the muzzle offset below is that of exactly 90 degrees.
    face(*archer, degrees(90));
    archer->attack();
    stepFrames(5);
    EXPECT_TRUE(arrows().empty());
    stepFrames(1);
    ASSERT_EQ(arrows().size(), 1u);
    // 30 frames in all, past the times at which an ordinary weapon with three lines would have
    // sent its second and third volleys.
    stepFrames(24);
    ASSERT_EQ(arrows().size(), 1u);
    // (85, 10) turned a quarter turn counter-clockwise; a strike stays where it appears.
    const eng::Vec2 at = arrows()[0]->getPosition() - spot;
    EXPECT_NEAR(at.x, -10.0f, 1e-4);
    EXPECT_NEAR(at.y, 85.0f, 1e-4);
}

TEST_F(ArcherSpriteTest, TheMuzzleTurnsWithTheFacingAndScalesWithTheArcher) {
    struct Row {
        int bulletType;
        eng::Vec2 offset;
    };
    const std::vector<Row> rows = {{0, {40, 0}},    {1, {-15, -25}}, {2, {-15, -25}}, {3, {85, 10}},
                                   {4, {-15, -25}}, {5, {-15, -25}}, {6, {-15, -25}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bulletType);
        eng::RefPtr<ArcherSprite> archer = addArcher({500, 600});
        archer->setBulletType(row.bulletType);
        face(*archer, 0.0f);
        eng::Vec2 muzzle = archer->getBulletPos();
        EXPECT_NEAR(muzzle.x, 500 + row.offset.x, 1e-4);
        EXPECT_NEAR(muzzle.y, 600 + row.offset.y, 1e-4);

        face(*archer, degrees(90));
        muzzle = archer->getBulletPos();
        // A quarter turn takes an offset (x, y) to (-y, x). For type 1, (-15, -25) becomes (25,
        // -15), and the muzzle is at (525, 585).
        EXPECT_NEAR(muzzle.x, 500 - row.offset.y, 1e-4);
        EXPECT_NEAR(muzzle.y, 600 + row.offset.x, 1e-4);

        archer->setArcherScale(0.7f);
        muzzle = archer->getBulletPos();
        // The offset shrinks with the archer, its position does not: at 0.7 the same muzzle is at
        // (517.5, 589.5).
        EXPECT_NEAR(muzzle.x, 500 - 0.7f * row.offset.y, 1e-4);
        EXPECT_NEAR(muzzle.y, 600 + 0.7f * row.offset.x, 1e-4);
        // The hit rectangle keeps its size whatever the scale.
        EXPECT_EQ(archer->getCollisionRect(), eng::Rect(465, 565, 70, 70));
    }
}

}  // namespace
}  // namespace vantorel
