#include "engine/action/Action.h"

#include <algorithm>

namespace eng {

namespace {
// Frame times arrive as floats (1/60 s is 0.016666668); a sum that misses the duration by less
// than this still counts as reaching it, so durations end in the frame the caller expects.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() {
    done_ = true;
}

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

double TimedAction::step(double dt) {
    if (isDone())
        return dt;
    elapsed_ += dt;
    if (duration_ <= 0.0 || elapsed_ >= duration_ - kTimeEpsilon) {
        update(1.0f);
        markDone();
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0;
}

double InstantAction::step(double dt) {
    if (isDone())
        return dt;
    // Mark first: the work may remove the target, which stops its actions.
    markDone();
    execute();
    return dt;
}

}  // namespace eng
