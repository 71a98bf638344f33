#pragma once

#include <cstdint>

namespace eng {

// The emitter's own generator (xorshift32). Effects must never draw from the game's random
// source, which replays matches; and a seed of their own replays one effect exactly.
class ParticleRandom {
  public:
    explicit ParticleRandom(std::uint32_t seed = 1) { reseed(seed); }

    void reseed(std::uint32_t seed) {
        // Scrambled so that neighbouring seeds start far apart; xorshift must never hold zero.
        std::uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        state_ = z != 0 ? z : 0x6D2B79F5u;
    }

    std::uint32_t next() {
        std::uint32_t x = state_;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state_ = x;
        return x;
    }

    // Uniform in [0, 1): the top 24 bits, which a float holds exactly.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float signedUnit() { return unit() * 2.0f - 1.0f; }
    // base ± variance, uniformly.
    float vary(float base, float variance) { return base + variance * signedUnit(); }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace eng
