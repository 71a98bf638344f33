// A match recorded headless, where armatures that only serve drawing are never posed and no
// picture is decoded, played back with every frame drawn by the software renderer, which poses
// and decodes on demand: every state hash of the recording must come out the same.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "cli/Program.h"
#include "engine/app/Director.h"
#include "engine/app/StepObserver.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/OffscreenStepDrawer.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using DrawnReplayTest = AppTest;

TEST_F(DrawnReplayTest, DrawingEveryFrameChangesNoStateHashOfAHeadlessMatch) {
    // Seed 60: a short match (about 1,100 frames) with kills, arrows and pellets eaten.
    const std::string recording = tmp_ / "match.rec";
    std::ostringstream out, err;
    ASSERT_EQ(runProgram({"--autoplay", "--matches", "1", "--seed", "60", "--record", recording},
                         out, err),
              0)
        << err.str();

    resetGameSingletons();
    eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
    std::unique_ptr<eng::OffscreenStepDrawer> drawing;
    out.str("");
    const int status = runProgram({"--replay", recording, "--draw-offscreen"}, out, err, nullptr,
                                  [&drawing](eng::HeadlessRunner& runner) {
                                      drawing = std::make_unique<eng::OffscreenStepDrawer>();
                                      runner.addStepObserver(drawing.get());
                                  });
    EXPECT_EQ(status, 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("every state hash matched"), std::string::npos) << out.str();
    ASSERT_NE(drawing, nullptr);
    EXPECT_GT(drawing->quadsDrawn(), 100000u) << "the frames were really drawn";
    drawing.reset();
}

}  // namespace
}  // namespace vantorel::test
