#include "app/StateHash.h"

#include "app/ScreenTouch.h"
#include "battle/MatchStateHash.h"
#include "screens/GameLayer.h"

namespace vantorel {

std::uint64_t currentStateHash() {
    const auto* game = dynamic_cast<const GameLayer*>(screen_touch::layer("GameLayer"));
    return game ? hashMatchState(game->getRemainingTime()) : 0;
}

}  // namespace vantorel
