#pragma once

#include <cstdint>
#include <string>

#include "engine/app/StepObserver.h"
#include "engine/input/InputObserver.h"
#include "replay/ReplayFile.h"

namespace vantorel {

// Records a run as it is played: every input event that reaches the engine (from a bot, the
// mouse, keys or virtual fingers) with the step it arrived before, the random source's
// reseeds, and the state hash after every step. Attach it to the input dispatcher and to the
// runner before the first step.
class InputRecorder : public eng::InputObserver, public eng::StepObserver {
  public:
    // Steps are counted from the director's count at this moment.
    InputRecorder();
    ~InputRecorder() override;

    bool open(const std::string& path, const Recording& header, std::string& error);
    // The random source was just reseeded.
    void noteSeed(long seed);
    bool finish(std::string& error);

    void touchInjected(eng::TouchPhase phase, int id, eng::Vec2 location) override;
    void allTouchesCancelled() override;
    void keyInjected(eng::KeyCode code, bool pressed) override;
    void afterStep(std::uint64_t step) override;

  private:
    std::uint64_t frame() const;
    void write(ReplayEvent event);

    RecordingWriter writer_;
    std::uint64_t base_ = 0;
    bool attached_ = false;
};

}  // namespace vantorel
