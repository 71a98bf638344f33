#include "runs/MatchTracker.h"

#include "app/ScreenTouch.h"
#include "battle/ArcherSprite.h"
#include "screens/GameLayer.h"

namespace vantorel {

MatchTracker::MatchTracker(Report report) : report_(std::move(report)) {}

MatchTracker::~MatchTracker() = default;

void MatchTracker::afterStep(std::uint64_t) {
    GameLayer* game = screen_touch::battleScreen();
    if (game != current_.get() && game != finished_.get()) {
        current_ = eng::RefPtr<GameLayer>(game);
        if (game) {
            result_ = MatchResult{};
            result_.match = nextIndex_ + 1;
            result_.seed = nextSeed_;
            result_.fireMode = game->getFireMode();
            playerAlive_ = true;
            started_ = Clock::now();
        }
    }
    if (!game) {
        current_ = nullptr;
        finished_ = nullptr;
    }
    if (!current_)
        return;
    ++result_.frames;
    const ArcherSprite* player = current_->getPlayerArcher();
    const bool alive = player && player->getIsAlive();
    if (playerAlive_ && !alive)
        ++result_.deaths;
    playerAlive_ = alive;
    if (!current_->getIsGameOver())
        return;
    result_.score = current_->getScore();
    result_.kills = player ? player->getKillNum() : 0;
    result_.rank = current_->getPlayerRank();
    result_.level = player ? player->getArcherLv() : 1;
    result_.wallSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
    ++reported_;
    finished_ = current_;
    current_ = nullptr;
    if (report_)
        report_(result_);
}

}  // namespace vantorel
