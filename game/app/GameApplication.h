#pragma once

#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace vantorel {

// The game's answer to the engine's notifications: the launch sequence, and stopping and
// restarting the frame loop around the background.
class GameApplication : public eng::Application {
  public:
    GameApplication() = default;

    void configureSurface(eng::SurfaceAttributes& attributes) override;
    bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    // The search paths for a language code: "zh" gives the Chinese folders, anything else English.
    static std::vector<std::string> searchPathsFor(const std::string& languageCode);
};

}  // namespace vantorel
