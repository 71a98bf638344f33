#pragma once

#include "Output.h"

namespace gen {

// The particle effects the screens place, each a ".plist" description with its particle
// picture beside it in "effect/":
//   lizi_21.plist  a faint twinkle on the item buttons and the main menu's sides
//   lizi_24.plist  glowing motes drifting up over the main menu
//   lizi_9.plist   golden stars showering down over a gift pack
// All emit forever and keep small pools.
void writeParticles(Output& out);

}  // namespace gen
