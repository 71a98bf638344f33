// Cost of one frame of a full match: 10 archers, 200 + 80 pellets, the real map's obstacles and
// the arrows in flight, with the player's archer steered and shooting as the battle screen
// would; and the heap allocations such a frame makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "tests/support/AllocationCounter.h"

using namespace vantorel;

namespace {

// The benchmarks link no image backend. A picture only needs its size here, which a PNG keeps
// in its header: decode every picture to blank pixels of that size.
bool decodePngSizeOnly(std::span<const std::uint8_t> bytes, eng::Image& out, std::string& error) {
    if (bytes.size() < 24) {
        error = "not a PNG";
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return static_cast<int>(std::uint32_t{bytes[at]} << 24 |
                                std::uint32_t{bytes[at + 1]} << 16 |
                                std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]});
    };
    out.width = be32(16);
    out.height = be32(20);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    return true;
}

// A profile of its own, so the benchmark never touches the player's; removed at exit.
struct ScratchProfile {
    ScratchProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX");
        dir = mkdtemp(pattern.data());
        setenv("VANTOREL_PROFILE_DIR", dir.c_str(), 1);
    }
    ~ScratchProfile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

void useScratchProfile() {
    static ScratchProfile profile;
}

// A well-armed player: three forward arrows, three backward, three volleys (18 arrows a shot).
void armPlayer(SpriteManager* registry) {
    for (int prop : {13, 13, 11, 11, 9, 9, 9})
        registry->getProp(prop);
}

// What the battle screen does for the player's archer each frame: steer in circles, shoot
// three times a second, and take the resurrection offer after a death (and the props again).
void drivePlayer(int frame) {
    SpriteManager* registry = SpriteManager::getInstance();
    ArcherSprite* me = registry->getPlayerArcher();
    if (!me->getIsAlive()) {
        me->resurrection();
        registry->pauseAllArcher(false);
        armPlayer(registry);
    }
    const float heading = static_cast<float>(2.0 * std::numbers::pi * (frame % 300) / 300.0);
    me->setTargetDirection(heading);
    me->move(heading);
    if (frame % 20 == 0)
        me->attack();
}

int arrowsInFlight(const GameMap* map) {
    int n = 0;
    for (const auto& child : map->getChildren())
        if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()); arrow && !arrow->getIsDead())
            ++n;
    return n;
}

void BM_BattleFrame(benchmark::State& state) {
    useScratchProfile();
    eng::setImageDecoder(decodePngSizeOnly);
    eng::FileUtils::getInstance().setSearchPaths(
        {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
    eng::Director::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    director->runScene(scene);

    eng::seedRandom(20240611);
    SpriteManager* registry = SpriteManager::getInstance();
    registry->clearAllData();
    DataManager::getInstance().clearAINameIndex();
    eng::RefPtr<GameMap> map = GameMap::createGameMap();
    scene->addChild(map.get());
    armPlayer(registry);

    // Two seconds of play, so arrows are in flight and the cooldowns are running.
    int frame = 0;
    for (; frame < 120; ++frame) {
        drivePlayer(frame);
        director->drawFrame(1.0f / 60.0f);
    }

    // Arrows are counted on every 64th frame only: a tally on every frame would be timed too.
    std::int64_t arrows = 0;
    std::int64_t samples = 0;
    const std::size_t allocationsBefore = alloc_counter::allocationCount();
    for (auto _ : state) {
        drivePlayer(frame);
        director->drawFrame(1.0f / 60.0f);
        if (frame++ % 64 == 0) {
            arrows += arrowsInFlight(map.get());
            ++samples;
        }
    }
    const std::size_t allocations = alloc_counter::allocationCount() - allocationsBefore;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / iterations;
    state.counters["arrows"] =
        samples ? static_cast<double>(arrows) / static_cast<double>(samples) : 0.0;
    state.counters["pellets"] = static_cast<double>(registry->getFoodCount());

    map->removeFromParent();
    map = nullptr;
    registry->clearAllData();
    scene = nullptr;
    eng::Director::destroyInstance();
    SpriteManager::destroyInstance();
    DataManager::destroyInstance();
    SceneManager::destroyInstance();
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
