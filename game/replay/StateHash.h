#pragma once

#include <cstdint>

#include "battle/MatchStateHash.h"

namespace vantorel {

// The state hash of the match on the screen (see hashMatchState), or 0 when no battle screen
// is up: between matches the registry still names the last match's archers, but their map is
// gone with its screen.
std::uint64_t currentStateHash(StateHashScheme scheme = StateHashScheme::Lanes);

}  // namespace vantorel
