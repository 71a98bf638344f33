// A recording for --replay: read whole, the way the replayer reads it, and when it reads, its
// first frames played through the game from the start it records (seed, language, profile in
// memory), every event dispatched and every hash compared, as `vantorel --replay` does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "app/GameTeardown.h"
#include "app/LaunchOptions.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "replay/ReplayFile.h"
#include "replay/Replayer.h"

namespace {

// Enough for the menu, a match started and its first seconds; few enough for many inputs.
constexpr int kFramesPlayed = 400;

void play(const vantorel::Recording& recording) {
    // Start-up sets its own search paths: the content root is all the game needs.
    const eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string root = files.getContentRoot();
    vantorel::destroyGameSingletons();
    eng::FileUtils::getInstance().setContentRoot(root);
    eng::SettingsStore::installInMemory(recording.profile);
    vantorel::LaunchOptions options;
    options.seed = recording.seed;
    options.language = recording.language;
    vantorel::GameApplication* application = vantorel::startGame(options);
    {
        eng::HeadlessRunner runner(*application);
        if (runner.launch()) {
            vantorel::Replayer replayer(recording);
            runner.addStepObserver(&replayer);
            for (int frame = 0; frame < kFramesPlayed && !replayer.isFinished(); ++frame)
                if (!runner.stepFrame())
                    break;
            runner.removeStepObserver(&replayer);
        }
    }
    vantorel::destroyGameSingletons();
    eng::FileUtils::getInstance().setContentRoot(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool decoders = [] {
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        return true;
    }();
    (void)decoders;
    const std::string path = fuzz::inputFolder() + "/" + fuzz::useInput("fuzz.rec", data, size);
    std::string error;
    if (const std::optional<vantorel::Recording> recording =
            vantorel::readRecording(path, vantorel::kProgramVersion, error))
        play(*recording);
    return 0;
}
