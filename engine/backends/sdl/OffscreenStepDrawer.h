#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/app/StepObserver.h"
#include "engine/backends/sdl/SdlOffscreen.h"

namespace eng {

// Draws every step of a headless run with SDL's software renderer, off screen: attached as the
// director's renderer, it starts a frame before each step, and the step's draw fills it. It
// exists to prove that drawing changes nothing a run decides (a replay checked with it must
// give the same state hashes as without it).
class OffscreenStepDrawer : public StepObserver {
  public:
    OffscreenStepDrawer(int width = 960, int height = 540);
    ~OffscreenStepDrawer() override;

    void beforeStep(std::uint64_t step) override;

    // Quads drawn over the frames finished so far.
    std::size_t quadsDrawn() const { return quadsDrawn_; }

  private:
    SdlOffscreen offscreen_;
    std::size_t quadsDrawn_ = 0;
};

}  // namespace eng
