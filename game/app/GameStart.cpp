#include "app/GameStart.h"

#include <stdlib.h>

#include <filesystem>

#include "app/GameApplication.h"
#include "app/StartHook.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"

namespace vantorel {

GameApplication* startGame(const LaunchOptions& options) {
    if (options.language)
        eng::setLanguageOverride(*options.language);
    // The settings store reads its folder from the environment when it is first used.
    if (options.profileDir)
        ::setenv("VANTOREL_PROFILE_DIR", options.profileDir->c_str(), 1);

    vantorel_main(nullptr);
    GameApplication* application = getStartedApplication();
    if (options.seed)
        application->setRandomSeed(*options.seed);
    return application;
}

std::string profileFolder() {
    return std::filesystem::path(eng::SettingsStore::defaultFilePath()).parent_path().string();
}

}  // namespace vantorel
