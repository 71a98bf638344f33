#include "bench/BattleWorld.h"

#include <cstdlib>
#include <numbers>
#include <string>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempDir.h"

using namespace vantorel;

namespace bench {

namespace {

// A profile of its own, so the benchmark never touches the player's; removed at exit.
struct ScratchProfile {
    ScratchProfile() { setenv("VANTOREL_PROFILE_DIR", dir.path().c_str(), 1); }
    eng::test::TempDir dir{"vantorel-bench"};
};

constexpr float kFrameTime = 1.0f / 60.0f;

}  // namespace

BattleWorld::BattleWorld(std::uint32_t seed, bool armed) : armed_(armed) {
    static ScratchProfile profile;
    eng::FileUtils::getInstance().setSearchPaths(
        {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
    eng::Director::destroyInstance();
    director_ = eng::Director::getInstance();
    scene_ = eng::Scene::create();
    director_->runScene(scene_.get());

    eng::seedRandom(seed);
    SpriteManager* registry = SpriteManager::getInstance();
    registry->clearAllData();
    DataManager::getInstance().clearAINameIndex();
    map_ = GameMap::createGameMap();
    scene_->addChild(map_.get());
    if (armed_)
        armPlayer();
}

BattleWorld::~BattleWorld() {
    // The map and scene references are dropped while the singletons still exist; destroying those
    // first would leave nodes outliving them.
    map_->removeFromParent();
    map_ = nullptr;
    SpriteManager::getInstance()->clearAllData();
    scene_ = nullptr;
    eng::Director::destroyInstance();
    SpriteManager::destroyInstance();
    DataManager::destroyInstance();
    SceneManager::destroyInstance();
}

void BattleWorld::armPlayer() {
    for (int prop : {13, 13, 11, 11, 9, 9, 9})
        SpriteManager::getInstance()->getProp(prop);
}

void BattleWorld::drivePlayer() {
    ArcherSprite* me = SpriteManager::getInstance()->getPlayerArcher();
    if (!me->getIsAlive()) {
        me->resurrection();
        SpriteManager::getInstance()->pauseAllArcher(false);
        if (armed_)
            armPlayer();
    }
    // A full turn takes 300 frames, or five seconds: frame 75 gives a quarter turn, and frame 300
    // starts again at 0.
    const float heading = static_cast<float>(2.0 * std::numbers::pi * (frame_ % 300) / 300.0);
    me->setTargetDirection(heading);
    me->move(heading);
    if (frame_ % 20 == 0)
        me->attack();
}

void BattleWorld::step() {
    drivePlayer();
    director_->drawFrame(kFrameTime);
    ++frame_;
}

void BattleWorld::stepWithoutPlayer() {
    director_->drawFrame(kFrameTime);
    ++frame_;
}

__attribute__((noinline)) void BattleWorld::stepMeasured() {
    step();
}

int BattleWorld::arrowsInFlight() const {
    int n = 0;
    for (const auto& child : map_->getChildren())
        if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()); arrow && !arrow->getIsDead())
            ++n;
    return n;
}

int BattleWorld::topUpArrows(int wanted) {
    static constexpr int kKinds[] = {0, 1, 2, 3, 5, 6};
    const int missing = wanted - arrowsInFlight();
    for (int i = 0; i < missing; ++i) {
        auto next = [this] {
            // The unsigned product wraps at 32 bits. The top 24 bits fit a float exactly, so the
            // result stays below 1: the first draw from state 1 is about 0.236, making x about
            // 715.
            spawnState_ = spawnState_ * 1664525u + 1013904223u;
            return static_cast<float>(spawnState_ >> 8) / static_cast<float>(1u << 24);
        };
        const float x = 100.0f + next() * 2600.0f;
        const float y = 100.0f + next() * 2600.0f;
        const float direction = next() * 2.0f * std::numbers::pi_v<float>;
        const int kind = kKinds[static_cast<int>(next() * 6.0f) % 6];
        // Shot by the player (id 0), as most arrows of a busy match are.
        SpriteManager::getInstance()->createBullet({x, y}, direction, kind, 0);
    }
    return missing > 0 ? missing : 0;
}

void FrameTimes::add(std::int64_t nanoseconds) {
    ++count;
    total += nanoseconds;
    const auto bucket = static_cast<std::size_t>(nanoseconds / 100);
    // 250 ns lands in bucket 2; 10 ms or longer is kept in the last bucket.
    ++buckets[bucket < kBuckets ? bucket : kBuckets - 1];
}

double FrameTimes::meanMicroseconds() const {
    return count ? static_cast<double>(total) / static_cast<double>(count) / 1000.0 : 0.0;
}

double FrameTimes::percentileMicroseconds(double fraction) const {
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(count));
    std::size_t seen = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        seen += buckets[b];
        // With 1000 frames and fraction 0.99 the rank is 990, so this stops at the 991st shortest
        // frame and returns its bucket's midpoint.
        if (seen > rank)
            return static_cast<double>(b) * 0.1 + 0.05;
    }
    // Reached when there are no samples or the fraction is 1; gives the histogram's upper end,
    // 10000 microseconds.
    return static_cast<double>(kBuckets) * 0.1;
}

}  // namespace bench
