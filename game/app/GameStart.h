#pragma once

#include <string>

#include "app/LaunchOptions.h"

namespace vantorel {

class GameApplication;

// Applies --lang and --profile, then starts the game through its start hook, seeded by --seed.
// The application still has to be launched by a runner.
GameApplication* startGame(const LaunchOptions& options);
// The folder holding the player's profile, as the settings store will use it.
std::string profileFolder();

}  // namespace vantorel
