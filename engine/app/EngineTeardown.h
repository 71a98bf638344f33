#pragma once

namespace eng {

// Tears down every singleton there is (everything made through engine/base/Singleton.h, the
// game's as well): the director first, so its scene's exit handlers still find the managers and
// caches they use, then the rest, the latest made first. Installed hooks (image decoder, font
// rasterizer, audio engine, log sink) are left alone: whoever installed one removes it.
void destroyEngineSingletons();

}  // namespace eng
