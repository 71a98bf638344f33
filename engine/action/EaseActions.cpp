/*
 * Wraps a timed action and bends its progress: the wrapper alone counts time and passes the curved
 * value to the inner update, while start and stop are forwarded so that the inner action has its
 * target and start values.
 */
#include "engine/action/EaseActions.h"

namespace eng {

namespace {
// The customary overshoot of the back curves: about 10 % beyond the end.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

EaseAction::EaseAction(RefPtr<TimedAction> inner)
    : TimedAction(inner->getDuration()), inner_(std::move(inner)) {}

void EaseAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // The end is passed as exactly 1, so rounding in a curve cannot leave the inner action short.
    inner_->update(t >= 1.0f ? 1.0f : ease(t));
}

void EaseAction::stop() {
    inner_->stop();
    TimedAction::stop();
}

float EaseBackIn::curve(float t) {
    // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088: behind the start.
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float EaseBackOut::curve(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<TimedAction> inner) {
    if (!inner)
        return nullptr;
    return RefPtr<EaseBackIn>(new EaseBackIn(std::move(inner)));
}

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<TimedAction> inner) {
    if (!inner)
        return nullptr;
    return RefPtr<EaseBackOut>(new EaseBackOut(std::move(inner)));
}

}  // namespace eng
