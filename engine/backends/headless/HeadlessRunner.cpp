#include "engine/backends/headless/HeadlessRunner.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"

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
    director->drawFrame(frameTime_);
    ++steppedFrames_;
    return true;
}

void HeadlessRunner::stepFrames(int count) {
    for (int i = 0; i < count; ++i)
        stepFrame();
}

void HeadlessRunner::stepSeconds(double seconds) {
    // Count whole frames up front: summing float frame times would drift.
    auto frames = static_cast<long long>(seconds / frameTime_ + 0.5);
    for (long long i = 0; i < frames; ++i)
        stepFrame();
}

void HeadlessRunner::enterBackground() {
    app_.onEnterBackground();
}

void HeadlessRunner::enterForeground() {
    app_.onEnterForeground();
}

}  // namespace eng
