#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// A timed change applied to one node. The node owns it (Node::runAction); the action manager
// advances it each frame with the elapsed time.
//
// step() consumes elapsed time and returns the part it did not need once it has finished, so a
// sequence hands the remainder to its next action and a 0.5 s delay followed by a call-back
// fires in the very frame in which the summed elapsed time reaches 0.5 s.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Resets the action and binds it to its target; called by Node::runAction and by containers.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the unused remainder (0 while still running).
    virtual double step(double dt) = 0;
    // Called once when the action ends, finished or stopped early.
    virtual void stop();

    bool isDone() const { return done_; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    void markDone() { done_ = true; }

    Node* target_ = nullptr;  // not owned: the target owns the action

  private:
    bool done_ = false;
    int tag_ = kInvalidTag;
};

// An action with a known duration in seconds (zero for instant ones).
class FiniteAction : public Action {
  public:
    double getDuration() const { return duration_; }

  protected:
    explicit FiniteAction(double duration) : duration_(duration) {}
    double duration_;
};

// Spreads a change over its duration: update(t) receives the progress t from 0 to 1.
class TimedAction : public FiniteAction {
  public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // Applies progress t in [0, 1] (easing may overshoot slightly outside it).
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }

  protected:
    explicit TimedAction(double duration) : FiniteAction(duration) {}

  private:
    double elapsed_ = 0.0;
};

// Does its work at once, in the step in which it starts, and gives back all of the time.
class InstantAction : public FiniteAction {
  public:
    double step(double dt) override;

  protected:
    InstantAction() : FiniteAction(0.0) {}
    virtual void execute() = 0;
};

}  // namespace eng
