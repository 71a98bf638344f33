#pragma once

namespace vantorel {

// Tears down what a launch creates: the started application and the root scene first (they are
// not singletons of the registry), then every singleton of the game and of the engine
// (eng::destroyEngineSingletons). The next launch then starts from nothing: tests, benchmarks
// and restarts rely on it.
void destroyGameSingletons();

}  // namespace vantorel
