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
    // The figures the match put into the profile: an arrow still flying when the match ended
    // can kill within this same step and must not make the line disagree with the profile.
    const GameLayer::Recorded& recorded = current_->getRecorded();
    result_.score = recorded.score;
    result_.kills = recorded.kills;
    result_.rank = recorded.rank;
    result_.level = player ? player->getArcherLv() : 1;
    result_.wallSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
    ++reported_;
    finished_ = current_;
    current_ = nullptr;
    if (report_)
        report_(result_);
}

}  // namespace vantorel
