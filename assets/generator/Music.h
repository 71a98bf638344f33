#pragma once

#include <cstdint>
#include <vector>

namespace gen {

// The game's music: C major, 147 beats a minute, 40 bars in five sections (theme, a minor
// answer, the theme with a counter-melody, a half-time breakdown, the theme again), as mono
// samples at 44.1 kHz. Notes that ring past the end are mixed into the start, so it loops
// without a seam.
std::vector<std::int16_t> gameTune();
// Its length in samples: a whole number of bars.
int musicLoopSamples();

}  // namespace gen
