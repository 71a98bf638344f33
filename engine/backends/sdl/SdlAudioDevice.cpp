#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough that an effect lands on the frame that fired it.
constexpr int kChunkFrames = 1024;

// The mixer keeps its state in globals; this marks them as taken.
bool mixerTaken = false;

bool openOn(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlAudioError();
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        error = sdlAudioError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

std::string sdlAudioError() {
    std::string text = SDL_GetError();
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f)
            c = '?';
    }
    return text.empty() ? "no reason given" : text;
}

SdlAudioDevice::SdlAudioDevice() {
    if (mixerTaken) {
        logMessage(LogPriority::Error, "audio",
                   "the mixer is already open; this device stays closed");
        return;
    }

    // Without MP3 the game still runs on other formats, so this is a warning, not a failure.
    const int wanted = MIX_INIT_MP3;
    const int loaded = Mix_Init(wanted);
    decodersLoaded_ = loaded != 0;
    if ((loaded & wanted) != wanted)
        logMessage(LogPriority::Warn, "audio", "no MP3 decoder: %s", sdlAudioError().c_str());

    std::string error;
    if (!openOn(error)) {
        // Machines without a sound card (servers, CI) still run the game, mixing into nothing.
        logMessage(LogPriority::Warn, "audio", "no audio device (%s); using the dummy driver",
                   error.c_str());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = openOn(error);
        // The fallback is for this open only; a later one tries the real device again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            logMessage(LogPriority::Error, "audio", "cannot open any audio device: %s",
                       error.c_str());
            if (decodersLoaded_)
                Mix_Quit();
            decodersLoaded_ = false;
            return;
        }
    }
    open_ = true;
    mixerTaken = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerTaken = false;
    }
    if (decodersLoaded_)
        Mix_Quit();
}

}  // namespace eng
