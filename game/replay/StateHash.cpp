#include "replay/StateHash.h"

#include "app/ScreenTouch.h"
#include "screens/GameLayer.h"

namespace vantorel {

std::uint64_t currentStateHash(StateHashScheme scheme) {
    const GameLayer* game = screen_touch::battleScreen();
    return game ? hashMatchState(game->getRemainingTime(), scheme) : 0;
}

}  // namespace vantorel
