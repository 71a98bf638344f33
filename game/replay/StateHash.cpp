#include "replay/StateHash.h"

#include "app/ScreenTouch.h"
#include "battle/MatchStateHash.h"
#include "screens/GameLayer.h"

namespace vantorel {

std::uint64_t currentStateHash() {
    const GameLayer* game = screen_touch::battleScreen();
    return game ? hashMatchState(game->getRemainingTime()) : 0;
}

}  // namespace vantorel
