#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <thread>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {

class HostedRunner;

// One of the host's calls into a launched game, kept as data so that it can wait its turn.
struct HostCall {
    enum class Kind : unsigned char {
        Frame,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        BackKey,
        EnterBackground,
        EnterForeground,
    };
    Kind kind = Kind::Frame;
    int id = 0;            // touches
    Vec2 pixel;            // touches
    double seconds = 0.0;  // frames
};

// Admits a host's calls into the game the way the game can take them: from one thread, one at
// a time. The thread that launches owns the game from then on; a call from any other thread is
// refused with one log line and touches nothing. A call that arrives while another is still
// running on the owning thread (the host, asked for something, called straight back into us)
// waits until the outermost call is done, then runs in the order it came, so the game never
// sees its own half-finished reaction to a key.
class HostCallGate {
  public:
    // The launch: claims the game for the calling thread and runs the runner's launch (a
    // later one with another size is a surface change). False, with a log line, from another
    // thread than the owner's or from inside another call.
    bool launch(HostedRunner& runner, Size surfacePixels, const char* name);

    // Any other call, on the runner of the launch: runs it now, later (from inside a call) or
    // not at all (another thread, or before any launch, when it would do nothing anyway).
    void submit(const HostCall& call, const char* name);

    // For calls that come before the launch (the start hook): true unless another thread
    // already owns the game, which is refused with a log line.
    bool admitsThisThread(const char* name) const;

    // Calls that can wait at once; one more is dropped with a log line, as a host that keeps
    // calling back from inside its own callbacks would otherwise grow this without end.
    static constexpr std::size_t kMaxWaiting = 64;

  private:
    bool ownedByThisThread() const;
    void refuse(const char* name, const char* why) const;
    void runWaitingCalls(HostedRunner& runner);

    std::atomic<std::thread::id> owner_{};
    // Only the owning thread reads or writes what follows.
    HostedRunner* runner_ = nullptr;
    int depth_ = 0;
    std::array<HostCall, kMaxWaiting> waiting_{};
    std::size_t waitingCount_ = 0;
};

// Hands one call to the runner's matching method.
void runHostCall(HostedRunner& runner, const HostCall& call);

}  // namespace eng
