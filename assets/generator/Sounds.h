#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace gen {

// The game's sounds, synthesised and encoded to MP3 with the `lame` command. Both stop the
// generator with a message naming `lame` when it is not installed.
//   music/anniu_1.mp3  the button click, and the match's effects (one file per row of
//                      kSoundEffects)
void writeSounds(Output& out);
//   music/bgm.mp3      the music (Music.h), 65 s that loop without a seam
void writeMusic(Output& out);

// Mono 16-bit PCM as a WAV file's bytes.
std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace gen
