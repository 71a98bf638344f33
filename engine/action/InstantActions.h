/*
 * Actions of zero duration that call a function, detach their node or switch its visibility. In a
 * sequence they pass on all the time they receive, so several can run in one frame.
 */
#pragma once

#include <functional>

#include "engine/action/Action.h"

namespace eng {

class CallBack : public InstantAction {
  public:
    static RefPtr<CallBack> create(std::function<void()> callback);

  protected:
    void execute() override;

  private:
    explicit CallBack(std::function<void()> callback) : callback_(std::move(callback)) {}
    std::function<void()> callback_;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public InstantAction {
  public:
    // Belongs at the end of a sequence: removal stops the enclosing sequence too, so actions
    // placed after it do not run.
    static RefPtr<RemoveSelf> create();

  protected:
    void execute() override;

  private:
    RemoveSelf() = default;
};

class Show : public InstantAction {
  public:
    static RefPtr<Show> create();

  protected:
    void execute() override;

  private:
    Show() = default;
};

class Hide : public InstantAction {
  public:
    static RefPtr<Hide> create();

  protected:
    void execute() override;

  private:
    Hide() = default;
};

}  // namespace eng
