#pragma once

namespace eng {

// The game's one random source, backed by the 48-bit generator of the C library, so a seed
// replays the same game.

void seedRandom(long seed);

// Uniform in [0, 1).
float randomFloat();

// Uniform in [0, n) for n > 0.
int randomInt(int n);

// The conversions behind the two draws above, taking a raw value in [0, 2^31) as lrand48()
// returns it; exposed so the edges can be checked without hunting for a seed.
float randomFloatFrom(long raw);
int randomIntFrom(long raw, int n);

}  // namespace eng
