#pragma once

#include <optional>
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

    // A fixed seed for the random source instead of the launch time, so that a run replays
    // (autoplay, tests). Takes effect at launch.
    void setRandomSeed(long seed) { seed_ = seed; }

  private:
    std::optional<long> seed_;
};

}  // namespace vantorel
