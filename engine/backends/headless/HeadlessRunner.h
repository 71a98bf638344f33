#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/FixedStep.h"

namespace eng {

class Application;
class StepObserver;

// Runs an application without a window: frames are stepped by the caller with a fixed elapsed
// time, so a seed and a list of inputs replay exactly. Used by tests, benchmarks and autoplay.
class HeadlessRunner {
  public:
    explicit HeadlessRunner(Application& app, float frameTime = kFixedStep);

    // Asks the application for its surface attributes, then runs its launch notification.
    bool launch();
    // One frame; returns false (and steps nothing) while the frame loop is stopped.
    bool stepFrame();
    void stepFrames(int count);
    // Steps whole frames until at least `seconds` of elapsed time have passed.
    void stepSeconds(double seconds);

    // Observers run before and after every step, in the order added (not owned).
    void addStepObserver(StepObserver* observer);
    void removeStepObserver(StepObserver* observer);

    void enterBackground();
    void enterForeground();

    float getFrameTime() const { return frameTime_; }
    std::uint64_t getSteppedFrames() const { return steppedFrames_; }

  private:
    Application& app_;
    float frameTime_;
    std::uint64_t steppedFrames_ = 0;
    std::vector<StepObserver*> observers_;
};

}  // namespace eng
