/*
 * Implements the actions that change a node over time and the two containers that chain or repeat
 * them. A timed action reads its start value from the node in startWithTarget and then computes
 * each value from that start and the progress, so rounding does not build up from frame to frame.
 * The containers start a child only when its turn comes and pass on the time it left over.
 */
#include "engine/action/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RefPtr<Delay> Delay::create(double duration) {
    return RefPtr<Delay>(new Delay(duration));
}

RefPtr<MoveTo> MoveTo::create(double duration, Vec2 destination) {
    return RefPtr<MoveTo>(new MoveTo(duration, destination));
}

void MoveTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Read at the start and not in create, so in a sequence the move begins where the previous
    // action left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Progress is not clamped here: under a back curve t may leave [0, 1], and the node then
    // passes beyond either end.
    if (target_)
        target_->setPosition(start_ + (end_ - start_) * t);
}

RefPtr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Sets an absolute position, so other moves made on the node meanwhile are overwritten, and
    // two of these running at once do not add up.
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RefPtr<FadeOut> FadeOut::create(double duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

void FadeOut::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    startOpacity_ = target->getOpacity();
}

void FadeOut::update(float t) {
    if (!target_)
        return;
    // Clamped because an easing curve may overshoot: t = 1.08 would give a negative value, which
    // does not fit the unsigned opacity. From 255, t = 0.5 gives 127.5, rounded to 128.
    float value = static_cast<float>(startOpacity_) * (1.0f - std::fmin(std::fmax(t, 0.0f), 1.0f));
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

// --- Sequence --------------------------------------------------------------------------------

namespace {
double totalDuration(const std::vector<RefPtr<FiniteAction>>& actions) {
    double total = 0.0;
    for (const auto& a : actions)
        total += a->getDuration();
    return total;
}
}  // namespace

// The base is initialised before actions_, so the durations are summed while the parameter still
// holds the actions.
Sequence::Sequence(std::vector<RefPtr<FiniteAction>> actions)
    : FiniteAction(totalDuration(actions)), actions_(std::move(actions)) {}

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteAction>> actions) {
    return create(std::vector<RefPtr<FiniteAction>>(actions));
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteAction>> actions) {
    // Null entries are dropped, so a caller may pass an optional action as null; the summing and
    // stepping code relies on there being none.
    std::erase(actions, nullptr);
    return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}

double Sequence::step(double dt) {
    if (isDone())
        return dt;
    // With a 0.5 s delay, a call-back and steps of 0.3 s, the second step leaves 0.1 s; the
    // call-back runs at once and the 0.1 s is returned. An empty sequence finishes here and
    // returns all of dt.
    while (current_ < actions_.size()) {
        // This reference keeps the action alive during its own step.
        RefPtr<FiniteAction> action = actions_[current_];
        double left = action->step(dt);
        // A call-back may have removed the target, which stops this sequence.
        if (isDone())
            return 0.0;
        if (!action->isDone())
            return 0.0;
        ++current_;
        if (current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
        dt = left;
    }
    markDone();
    return dt;
}

void Sequence::stop() {
    // Only the current action can still be running: earlier ones have finished and later ones have
    // not been started.
    if (current_ < actions_.size() && !actions_[current_]->isDone())
        actions_[current_]->stop();
    Action::stop();
}

// --- RepeatForever ---------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteAction> action) {
    if (!action)
        return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    if (isDone())
        return dt;
    // A 0.5 s body stepped by 1.2 s finishes twice, with 0.7 s and then 0.2 s left over, and ends
    // the frame 0.2 s into its third run.
    for (;;) {
        double left = inner_->step(dt);
        // If the body stopped this action, for example by removing the node, it must not be
        // restarted.
        if (isDone() || !inner_->isDone())
            return 0.0;
        inner_->startWithTarget(target_);
        // An instant body runs once per frame rather than spinning forever within one.
        if (left <= 0.0 || inner_->getDuration() <= 0.0)
            return 0.0;
        dt = left;
    }
}

void RepeatForever::stop() {
    if (!inner_->isDone())
        inner_->stop();
    Action::stop();
}

}  // namespace eng
