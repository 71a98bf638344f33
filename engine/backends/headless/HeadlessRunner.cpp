/*
 * Drives the shared Director by hand: launch lets the application configure its surface and start,
 * and stepFrame hands the director one fixed slice of time between two rounds of observer calls.
 * The multi-frame calls go through stepFrame, so once the frame loop stops, their remaining
 * iterations do nothing.
 */
#include "engine/backends/headless/HeadlessRunner.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/StepObserver.h"

namespace eng {

HeadlessRunner::HeadlessRunner(Application& app, float frameTime)
    : app_(app), frameTime_(frameTime) {}

bool HeadlessRunner::launch() {
    SurfaceAttributes attributes;
    app_.configureSurface(attributes);
    return app_.onLaunched();
}

bool HeadlessRunner::stepFrame() {
    Director* director = Director::getInstance();
    if (!director->isFrameLoopRunning())
        return false;
    // The list is walked directly, so an observer must not add or remove observers from its
    // callbacks.
    for (StepObserver* observer : observers_)
        observer->beforeStep(director->getTotalFrames());
    director->drawFrame(frameTime_);
    ++steppedFrames_;
    for (StepObserver* observer : observers_)
        observer->afterStep(director->getTotalFrames());
    return true;
}

void HeadlessRunner::stepFrames(int count) {
    for (int i = 0; i < count; ++i)
        stepFrame();
}

// The half added before truncation keeps a quotient such as 5.9999 at 6 frames instead of 5.
void HeadlessRunner::stepSeconds(double seconds) {
    // Count whole frames up front: summing float frame times would drift.
    auto frames = static_cast<long long>(seconds / frameTime_ + 0.5);
    for (long long i = 0; i < frames; ++i)
        stepFrame();
}

void HeadlessRunner::addStepObserver(StepObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void HeadlessRunner::removeStepObserver(StepObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void HeadlessRunner::enterBackground() {
    app_.onEnterBackground();
}

void HeadlessRunner::enterForeground() {
    app_.onEnterForeground();
}

}  // namespace eng
