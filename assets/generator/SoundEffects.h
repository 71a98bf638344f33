#pragma once

#include <cstdint>
#include <vector>

#include "tables/SoundEffectTable.h"

namespace gen {

// The match's effect `effect` as mono samples at 44.1 kHz: each short, starting at once and
// ending on silence.
std::vector<std::int16_t> soundEffect(vantorel::SoundEffect effect);

}  // namespace gen
