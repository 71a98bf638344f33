#include "replay/Replayer.h"

#include "engine/app/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/platform/Random.h"
#include "replay/StateHash.h"

namespace vantorel {

Replayer::Replayer(const Recording& recording)
    : recording_(recording), base_(eng::Director::getInstance()->getTotalFrames()) {}

void Replayer::beforeStep(std::uint64_t step) {
    const std::uint64_t frame = step - base_;
    eng::InputDispatcher& input = eng::Director::getInstance()->getInputDispatcher();
    while (nextEvent_ < recording_.events.size() && recording_.events[nextEvent_].frame <= frame) {
        const ReplayEvent& e = recording_.events[nextEvent_++];
        switch (e.kind) {
            case ReplayEvent::Kind::Touch:
                switch (e.phase) {
                    case eng::TouchPhase::Began:
                        input.touchBegan(e.id, e.at);
                        break;
                    case eng::TouchPhase::Moved:
                        input.touchMoved(e.id, e.at);
                        break;
                    case eng::TouchPhase::Ended:
                        input.touchEnded(e.id, e.at);
                        break;
                    case eng::TouchPhase::Cancelled:
                        input.touchCancelled(e.id, e.at);
                        break;
                }
                break;
            case ReplayEvent::Kind::CancelAllTouches:
                input.cancelAllTouches();
                break;
            case ReplayEvent::Kind::Key:
                if (e.pressed)
                    input.keyPressed(e.key);
                else
                    input.keyReleased(e.key);
                break;
            case ReplayEvent::Kind::Seed:
                eng::seedRandom(e.seed);
                break;
        }
    }
}

void Replayer::afterStep(std::uint64_t step) {
    if (isFinished())
        return;
    const std::uint64_t frame = step - base_;
    if (frame == 0 || frame > recording_.hashes.size())
        return;
    played_ = frame;
    const std::uint64_t recorded = recording_.hashes[frame - 1];
    // A recording keeps the hash it was made with.
    const std::uint64_t replayed =
        currentStateHash(static_cast<StateHashScheme>(recording_.formatVersion));
    if (recorded != replayed)
        mismatch_ = Mismatch{frame, recorded, replayed};
}

}  // namespace vantorel
