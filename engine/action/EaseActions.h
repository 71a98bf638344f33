#pragma once

#include "engine/action/Action.h"

namespace eng {

// Reshapes the progress of an inner interval action with an easing curve.
class EaseAction : public TimedAction {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    explicit EaseAction(RefPtr<TimedAction> inner);
    virtual float ease(float t) const = 0;

  private:
    RefPtr<TimedAction> inner_;
};

// Pulls back a little before moving: the value dips below its start early on.
class EaseBackIn : public EaseAction {
  public:
    static RefPtr<EaseBackIn> create(RefPtr<TimedAction> inner);
    static float curve(float t);

  protected:
    float ease(float t) const override { return curve(t); }

  private:
    using EaseAction::EaseAction;
};

// Overshoots the end slightly and settles back on it.
class EaseBackOut : public EaseAction {
  public:
    static RefPtr<EaseBackOut> create(RefPtr<TimedAction> inner);
    static float curve(float t);

  protected:
    float ease(float t) const override { return curve(t); }

  private:
    using EaseAction::EaseAction;
};

}  // namespace eng
