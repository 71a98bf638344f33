#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"

namespace vantorel {

// How the state is folded into one number; the value is the recording format that stores it.
// Format 1 files hold byte-wise FNV-1a hashes, format 2 files a hash that takes a word at a
// time, format 3 files the same with the archers' words in lanes the processor hashes side by
// side, cheap enough to take after every step of a recorded run.
enum class StateHashScheme { BytewiseFnv = 1, Words = 2, Lanes = 3 };

// One number for the state of the match in the world registry: every archer's position,
// direction, hearts, score, level, experience, kills and alive flag (in registry order), every
// live arrow's position, direction, type and shooter, the pellets' count and positions, and
// the match clock (seconds left). Two runs that agree on it frame by frame played the same
// match. Arrows and pellets are combined without regard to their order, so how they are stored
// may change without changing the hash. 0 when no match is populated.
std::uint64_t hashMatchState(float clockSeconds, StateHashScheme scheme = StateHashScheme::Lanes);

// One pellet's share of the Words and Lanes hashes: the registry keeps the sum over its filed
// pellets as they are filed and eaten, so a step's hash does not walk the grid.
std::uint64_t pelletStateHash(eng::Vec2 position, int foodType);

}  // namespace vantorel
