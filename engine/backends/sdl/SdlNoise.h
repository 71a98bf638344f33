#pragma once

namespace eng {

// SDL and the ALSA library write their own lines to stderr (a machine without a sound card
// gets eight of them from ALSA at every start). Unless `verbose`, both are kept quiet; the
// game's own log says what matters, such as "no audio device". Call before SDL starts.
void quietSdlNoise(bool verbose);

}  // namespace eng
