#pragma once

// A match of the battle world without the battle screen, for the benchmarks: the real map, ten
// archers, 280 pellets, and the player's archer driven the way the battle screen would drive it.
// Nothing is drawn, so no picture is ever decoded (textures read their size from the header).

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"

namespace eng {
class Director;
class Scene;
}  // namespace eng

namespace vantorel {
class GameMap;
}

namespace bench {

class BattleWorld {
  public:
    // An armed player shoots 18 arrows a shot and keeps its props through deaths; an unarmed
    // one plays as a fresh player does (one arrow a shot), an ordinary match.
    BattleWorld(std::uint32_t seed, bool armed);
    ~BattleWorld();
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    // A well-armed player: three forward arrows, three backward, three volleys (18 a shot).
    void armPlayer();
    // The battle screen's part of a frame: steer in circles, shoot three times a second, take
    // the resurrection offer after a death.
    void drivePlayer();
    // One 1/60 s frame of the world (with the player driven first).
    void step();
    // The same, kept out of line under its own name so that a profiler can count just the
    // frames that call it (tools/callgrind-frames.sh).
    void stepMeasured();
    // A frame without the battle screen's part (the player is left alone).
    void stepWithoutPlayer();
    // Arrows flying or striking, not yet fading.
    int arrowsInFlight() const;
    // Fires arrows of the computer archers' kinds from points spread over the field until
    // `wanted` are in flight; returns how many it created.
    int topUpArrows(int wanted);

    vantorel::GameMap* map() const { return map_.get(); }
    int frame() const { return frame_; }

  private:
    eng::Director* director_ = nullptr;
    eng::RefPtr<eng::Scene> scene_;
    eng::RefPtr<vantorel::GameMap> map_;
    int frame_ = 0;
    bool armed_ = true;
    std::uint32_t spawnState_ = 1;  // the benchmark's own sequence, so the game's stays untouched
};

// Per-frame durations in nanoseconds, reduced to the mean and the 99th percentile.
struct FrameTimes {
    void add(std::int64_t nanoseconds);
    double meanMicroseconds() const;
    double percentileMicroseconds(double fraction) const;

    std::size_t count = 0;
    std::int64_t total = 0;
    // A histogram in 100 ns buckets up to 10 ms, so collecting costs nothing on the heap.
    static constexpr std::size_t kBuckets = 100000;
    std::uint32_t buckets[kBuckets] = {};
};

}  // namespace bench
