// Cost of one frame of the battle world (10 archers, 280 pellets, the real map's obstacles, the
// player steered and shooting as the battle screen would), at a typical load and with about 200
// arrows in flight; the heap allocations of a frame and of a created arrow; and a whole match.
// Mean and 99th percentile come from per-frame clocks, since a slow frame is what players see.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "battle/ArcherSprite.h"
#include "battle/SpriteManager.h"
#include "bench/BattleWorld.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kSeed = 20240611;
constexpr int kMatchFrames = 600 * 60;

void reportTimes(benchmark::State& state, const bench::FrameTimes& times) {
    state.counters["mean_us"] = times.meanMicroseconds();
    state.counters["p50_us"] = times.percentileMicroseconds(0.5);
    state.counters["p99_us"] = times.percentileMicroseconds(0.99);
}

// Two seconds in, so arrows are in flight and the cooldowns are running.
void BM_BattleFrame(benchmark::State& state) {
    bench::BattleWorld world(kSeed, true);
    for (int i = 0; i < 120; ++i)
        world.step();
    auto times = std::make_unique<bench::FrameTimes>();
    std::int64_t arrows = 0;
    std::int64_t samples = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = alloc_counter::allocationCount();
        const auto start = Clock::now();
        world.step();
        const auto spent = Clock::now() - start;
        allocations += alloc_counter::allocationCount() - before;
        times->add(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
        // Arrows are counted on every 64th frame only, and outside the clocks.
        if (world.frame() % 64 == 0) {
            arrows += world.arrowsInFlight();
            ++samples;
        }
    }
    reportTimes(state, *times);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["arrows"] =
        samples ? static_cast<double>(arrows) / static_cast<double>(samples) : 0.0;
    state.counters["pellets"] =
        static_cast<double>(vantorel::SpriteManager::getInstance()->getFoodCount());
}

// Arrows are topped up to 200 before every frame, outside the clock; the allocations of that
// top-up are the cost of creating arrows.
void BM_WorldStep200Arrows(benchmark::State& state) {
    bench::BattleWorld world(kSeed, true);
    for (int i = 0; i < 60; ++i) {
        world.topUpArrows(200);
        world.step();
    }
    auto times = std::make_unique<bench::FrameTimes>();
    std::size_t stepAllocations = 0;
    std::size_t createAllocations = 0;
    std::int64_t created = 0;
    std::int64_t arrows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t beforeTopUp = alloc_counter::allocationCount();
        created += world.topUpArrows(200);
        createAllocations += alloc_counter::allocationCount() - beforeTopUp;
        arrows += world.arrowsInFlight();
        state.ResumeTiming();
        const std::size_t before = alloc_counter::allocationCount();
        const auto start = Clock::now();
        world.step();
        const auto spent = Clock::now() - start;
        stepAllocations += alloc_counter::allocationCount() - before;
        times->add(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    }
    reportTimes(state, *times);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(stepAllocations) / iterations;
    state.counters["allocs/arrow"] =
        created ? static_cast<double>(createAllocations) / static_cast<double>(created) : 0.0;
    state.counters["arrows"] = static_cast<double>(arrows) / iterations;
}

// Frames in which nothing is created: the archers paused and shielded (nobody shoots, eats or
// dies and comes back) while 200 arrows fly, hit and fade. They should allocate nothing.
void BM_FramesThatCreateNothing(benchmark::State& state) {
    bench::BattleWorld world(kSeed, false);
    for (int i = 0; i < 60; ++i)
        world.step();
    vantorel::SpriteManager* registry = vantorel::SpriteManager::getInstance();
    for (const auto& archer : registry->getArchers())
        archer->setWuDi(1 << 30);
    registry->pauseAllArcher(true);
    // Warm-up: the arrow pool and the shape cache fill up once.
    for (int round = 0; round < 20; ++round) {
        world.topUpArrows(200);
        for (int i = 0; i < 40; ++i)
            world.stepWithoutPlayer();
    }
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.topUpArrows(200);
        state.ResumeTiming();
        // Forty frames: the arrows fly their range, hit or fade, and none is made.
        const std::size_t before = alloc_counter::allocationCount();
        for (int i = 0; i < 40; ++i)
            world.stepWithoutPlayer();
        allocations += alloc_counter::allocationCount() - before;
        frames += 40;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

// What one replacement pellet costs: made, placed at a random free point outside a cell, and
// filed, as when an archer eats one. The world keeps them, so it grows as this runs.
void BM_PelletCreation(benchmark::State& state) {
    bench::BattleWorld world(kSeed, false);
    vantorel::SpriteManager* registry = vantorel::SpriteManager::getInstance();
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = alloc_counter::allocationCount();
        benchmark::DoNotOptimize(registry->addFoodSprite(3, {10.0f, 10.0f}));
        allocations += alloc_counter::allocationCount() - before;
    }
    state.counters["allocs/pellet"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// A whole 600 s match at the typical load, building the world included.
void BM_WholeMatch(benchmark::State& state) {
    for (auto _ : state) {
        bench::BattleWorld world(kSeed, true);
        for (int i = 0; i < kMatchFrames; ++i)
            world.step();
    }
    state.counters["frames"] = kMatchFrames;
}

// A slice of an ordinary match (the player unarmed) for instruction counts: frames [first, first +
// count) of the match of a seed, the earlier ones stepped unmeasured. VANTOREL_BENCH_SLICE="seed
// first count" picks another slice; tools/callgrind-frames.sh counts the instructions of
// stepMeasured alone.
void BM_MatchSlice(benchmark::State& state) {
    unsigned long seed = kSeed;
    int first = 600;
    int count = 600;
    if (const char* slice = std::getenv("VANTOREL_BENCH_SLICE"))
        std::sscanf(slice, "%lu %d %d", &seed, &first, &count);
    for (auto _ : state) {
        bench::BattleWorld world(static_cast<std::uint32_t>(seed), false);
        for (int i = 0; i < first; ++i)
            world.step();
        for (int i = 0; i < count; ++i)
            world.stepMeasured();
    }
    state.counters["seed"] = static_cast<double>(seed);
    state.counters["first"] = first;
    state.counters["frames"] = count;
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep200Arrows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramesThatCreateNothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PelletCreation)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatchSlice)->Unit(benchmark::kMillisecond)->Iterations(1);
