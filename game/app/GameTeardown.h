#pragma once

namespace vantorel {

// Tears down every singleton of the game and of the engine that a launch creates, in an order
// in which each destructor still finds what it uses (the application and the root scene first).
// The next launch then starts from nothing: tests, benchmarks and restarts rely on it.
void destroyGameSingletons();

}  // namespace vantorel
