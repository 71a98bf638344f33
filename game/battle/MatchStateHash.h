#pragma once

#include <cstdint>

namespace vantorel {

// One number for the state of the match in the world registry: every archer's position,
// direction, hearts, score, level, experience, kills and alive flag (in registry order), every
// live arrow's position, direction, type and shooter, the pellets' count and positions, and
// the match clock (seconds left). Two runs that agree on it frame by frame played the same
// match. Arrows and pellets are combined without regard to their order, so how they are stored
// may change without changing the hash. 0 when no match is populated.
std::uint64_t hashMatchState(float clockSeconds);

}  // namespace vantorel
