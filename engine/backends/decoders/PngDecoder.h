#pragma once

namespace eng {

// Installs PNG decoding through the distribution's libpng as the engine's image decoder: what
// the headless program and the phone's library use, where no SDL is loaded. It gives the same
// pixels as the SDL2_image decoder for every picture of the game's content.
void installPngImageDecoder();

}  // namespace eng
