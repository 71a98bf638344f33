// Cost of drawing one battle frame with SDL's software renderer (the desktop's fallback and the
// renderer under Xvfb), against the floor: the frame's drawing calls recorded once
// (RecordedFrame) and replayed as one plain copy per drawn quad, with no pixel savings, no scene
// walk and no culling, in the same run. The "x_plain" counter is the frame's time over that floor.
//
// The frame is the battle screen two seconds into a match at 960 x 540: the HUD, ten archers,
// arrows, pellets, and the 1,521 ground tiles of which about 40 are on screen at the start.
// Only drawing is timed: nothing is stepped between iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/GameTeardown.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/StartHook.h"
#include "battle/SpriteManager.h"
#include "bench/RecordedFrame.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/FontRasterizer.h"
#include "platform/SoundManager.h"
#include "screens/GameLayer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

using namespace vantorel;

namespace {

using Clock = std::chrono::steady_clock;

// Other benchmarks decode pictures to blank pixels of the right size; drawing needs the real
// ones, so every cache starts and ends empty here.
void resetEverything() {
    vantorel::destroyGameSingletons();
}

// A battle two seconds in, drawn into an offscreen software renderer.
class Battle {
  public:
    Battle() {
        // A profile of its own, removed at exit.
        static const eng::test::TempDir profile{"vantorel-render"};
        setenv("VANTOREL_PROFILE_DIR", profile.path().c_str(), 1);
        resetEverything();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        offscreen = std::make_unique<eng::SdlOffscreen>(960, 540);
        director = eng::Director::getInstance();
        offscreen->attach(*director);
        vantorel_main(nullptr);
        getStartedApplication()->setRandomSeed(20240611);
        eng::HeadlessRunner runner(*getStartedApplication());
        runner.launch();
        SceneManager::getInstance()->addLayer(GameLayer::createLayer(1).get());
        offscreen->drawFrame(*director);
        if (auto* battle =
                dynamic_cast<GameLayer*>(SceneManager::getInstance()->findLayer("GameLayer")))
            battle->showProp(false);
        for (int i = 0; i < 120; ++i)
            offscreen->drawFrame(*director);
    }
    ~Battle() {
        director->setRenderer(nullptr);
        offscreen.reset();
        resetEverything();
        eng::setFontRasterizer(nullptr);
    }

    eng::SdlRenderer& renderer() { return offscreen->renderer(); }
    // One frame as the desktop draws it, up to the point where it would be shown.
    void draw() {
        renderer().beginFrame(offscreen->view());
        director->getRunningScene()->render(renderer());
        renderer().present();
    }

    std::unique_ptr<eng::SdlOffscreen> offscreen;
    eng::Director* director = nullptr;
};

// The floor, measured first; the frame benchmarks report themselves against it.
double gPlainSeconds = 0.0;

void BM_DrawBattleFramePlainCopies(benchmark::State& state) {
    Battle battle;
    eng::SdlRenderer& renderer = battle.renderer();
    // The frame as it was drawn before the renderer learnt to save pixels.
    renderer.setPixelSavings(false);
    bench::RecordedFrame frame(renderer);
    renderer.beginFrame(battle.offscreen->view());
    battle.director->getRunningScene()->render(frame);
    renderer.present();
    const std::size_t calls = frame.calls();
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        renderer.beginFrame(battle.offscreen->view());
        frame.replay();
        renderer.present();
        spent += Clock::now() - start;
    }
    gPlainSeconds =
        std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["sdl_calls"] = static_cast<double>(calls);
}

void BM_DrawBattleFrame(benchmark::State& state) {
    Battle battle;
    eng::SdlRenderer& renderer = battle.renderer();
    // 0: the path the renderer chose for itself; 1: batches forced through geometry.
    if (state.range(0) == 1)
        renderer.setBatchPath(eng::SdlRenderer::BatchPath::Geometry);
    battle.draw();  // uploads happen here, not in the timed frames
    Clock::duration spent{};
    const std::size_t allocationsBefore = alloc_counter::allocationCount();
    for (auto _ : state) {
        const auto start = Clock::now();
        battle.draw();
        spent += Clock::now() - start;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(alloc_counter::allocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    const double seconds =
        std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    const eng::SdlRenderer::FrameStats& stats = renderer.frameStats();
    state.counters["quads"] = static_cast<double>(stats.quadsSubmitted);
    state.counters["drawn"] = static_cast<double>(stats.quadsDrawn);
    state.counters["sdl_calls"] = static_cast<double>(stats.drawCalls);
    if (gPlainSeconds > 0.0)
        state.counters["x_plain"] = seconds / gPlainSeconds;
    state.SetLabel(state.range(0) == 1 ? "geometry batches" : "chosen path");
}

}  // namespace

BENCHMARK(BM_DrawBattleFramePlainCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
