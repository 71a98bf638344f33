#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace gen {

// The game's two sounds, synthesised here and encoded to MP3 with the `lame` command:
//   music/bgm.mp3      the menu tune, eight bars that loop without a seam
//   music/anniu_1.mp3  the button click
// Stops the generator with a message naming `lame` when it is not installed.
void writeSounds(Output& out);

// Mono 16-bit PCM as a WAV file's bytes.
std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace gen
