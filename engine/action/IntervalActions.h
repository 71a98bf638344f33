#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Vec2.h"

namespace eng {

// Changes nothing on the node; its use is the time it takes up in a sequence.
class Delay : public TimedAction {
  public:
    static RefPtr<Delay> create(double duration);
    void update(float) override {}

  private:
    using TimedAction::TimedAction;
};

class MoveTo : public TimedAction {
  public:
    static RefPtr<MoveTo> create(double duration, Vec2 destination);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // For an action kept and run again: where the next run ends.
    void setDestination(Vec2 destination) { end_ = destination; }

  private:
    MoveTo(double duration, Vec2 destination) : TimedAction(duration), end_(destination) {}
    Vec2 start_;
    Vec2 end_;
};

// Unlike MoveTo, it travels the same distance again on each restart, from wherever the node then
// stands.
class MoveBy : public TimedAction {
  public:
    static RefPtr<MoveBy> create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveBy(double duration, Vec2 delta) : TimedAction(duration), delta_(delta) {}
    Vec2 start_;
    Vec2 delta_;
};

class ScaleTo : public TimedAction {
  public:
    // Uniform form: the same end value for both axes.
    static RefPtr<ScaleTo> create(double duration, float scale);
    static RefPtr<ScaleTo> create(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(double duration, float sx, float sy) : TimedAction(duration), endX_(sx), endY_(sy) {}
    // The end values are absolute scales, not factors applied to the current one.
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// From the current opacity to fully transparent.
class FadeOut : public TimedAction {
  public:
    static RefPtr<FadeOut> create(double duration);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    using TimedAction::TimedAction;
    // Opacity when the fade began, so a half-transparent node fades from there without jumping to
    // opaque first.
    std::uint8_t startOpacity_ = 255;
};

// Runs its actions one after the other; time left over by one goes to the next in the same step.
class Sequence : public FiniteAction {
  public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteAction>> actions);
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteAction>> actions);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;

  private:
    explicit Sequence(std::vector<RefPtr<FiniteAction>> actions);
    std::vector<RefPtr<FiniteAction>> actions_;
    // Index of the running action; equal to the size of actions_ once all have finished.
    std::size_t current_ = 0;
};

// Restarts its action each time it finishes, for as long as the node lives.
class RepeatForever : public Action {
  public:
    // Returns null for a null action. The result is not a FiniteAction, so it cannot be placed
    // inside a Sequence.
    static RefPtr<RepeatForever> create(RefPtr<FiniteAction> action);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;

  private:
    explicit RepeatForever(RefPtr<FiniteAction> action) : inner_(std::move(action)) {}
    RefPtr<FiniteAction> inner_;
};

}  // namespace eng
