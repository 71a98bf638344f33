#include "engine/backends/hosted/HostCallGate.h"

#include "engine/backends/hosted/HostedRunner.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {
constexpr const char* kLogTag = "HostedRunner";
}  // namespace

void runHostCall(HostedRunner& runner, const HostCall& call) {
    switch (call.kind) {
        case HostCall::Kind::Frame:
            runner.frame(call.seconds);
            break;
        case HostCall::Kind::TouchBegan:
            runner.touchBegan(call.id, call.pixel);
            break;
        case HostCall::Kind::TouchMoved:
            runner.touchMoved(call.id, call.pixel);
            break;
        case HostCall::Kind::TouchEnded:
            runner.touchEnded(call.id, call.pixel);
            break;
        case HostCall::Kind::BackKey:
            runner.backKey();
            break;
        case HostCall::Kind::EnterBackground:
            runner.enterBackground();
            break;
        case HostCall::Kind::EnterForeground:
            runner.enterForeground();
            break;
    }
}

bool HostCallGate::ownedByThisThread() const {
    return owner_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void HostCallGate::refuse(const char* name, const char* why) const {
    logMessage(LogPriority::Error, kLogTag, "%s refused: %s", name, why);
}

bool HostCallGate::admitsThisThread(const char* name) const {
    const std::thread::id owner = owner_.load(std::memory_order_acquire);
    if (owner == std::thread::id() || owner == std::this_thread::get_id())
        return true;
    refuse(name, "the game belongs to the thread that launched it");
    return false;
}

bool HostCallGate::launch(HostedRunner& runner, Size surfacePixels, const char* name) {
    std::thread::id expected;
    if (!owner_.compare_exchange_strong(expected, std::this_thread::get_id(),
                                        std::memory_order_acq_rel) &&
        expected != std::this_thread::get_id()) {
        refuse(name, "the game belongs to the thread that launched it");
        return false;
    }
    if (depth_ > 0) {
        refuse(name, "called from inside another call");
        return false;
    }
    runner_ = &runner;
    ++depth_;
    const bool launched = runner.launch(surfacePixels);
    runWaitingCalls(runner);
    --depth_;
    return launched;
}

void HostCallGate::submit(const HostCall& call, const char* name) {
    if (!ownedByThisThread()) {
        // Before any launch the call would do nothing; afterwards it is another thread's.
        if (owner_.load(std::memory_order_acquire) != std::thread::id())
            refuse(name, "the game belongs to the thread that launched it");
        return;
    }
    if (!runner_)
        return;
    if (depth_ > 0) {
        if (waitingCount_ == kMaxWaiting) {
            refuse(name, "too many calls from inside another call");
            return;
        }
        waiting_[waitingCount_++] = call;
        return;
    }
    ++depth_;
    runHostCall(*runner_, call);
    runWaitingCalls(*runner_);
    --depth_;
}

void HostCallGate::runWaitingCalls(HostedRunner& runner) {
    // Calls made from inside these wait behind them, so the loop picks them up too.
    for (std::size_t next = 0; next < waitingCount_; ++next)
        runHostCall(runner, waiting_[next]);
    waitingCount_ = 0;
}

}  // namespace eng
