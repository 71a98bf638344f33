#pragma once

namespace eng {

// Tears down every singleton of the engine: the director first (its scenes may still reach the
// caches), then the settings store, the animation, sprite-frame and texture caches and the file
// search paths. Installed hooks (image decoder, font rasterizer, audio engine, log sink) are
// left alone: whoever installed one removes it. A game tears its own singletons down first.
void destroyEngineSingletons();

}  // namespace eng
