#include "engine/backends/sdl/SdlAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr int kInitialChannels = 16;
// Past this many effects at once, new ones are dropped rather than growing without bound.
constexpr int kMaxChannels = 64;

struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

int mixerVolume(float level) {
    return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

void reportLoadFailure(const std::string& path, const char* what) {
    logMessage(LogPriority::Error, "audio", "cannot load %s \"%s\": %s", what, path.c_str(),
               sdlAudioError().c_str());
}

// Reading the file ourselves gives a clear message for a missing file, and the mixer then
// picks the decoder from the bytes rather than trusting the file's extension (which also
// keeps the MP3 decoder from printing its own complaints about a file that isn't one). The
// bytes come through FileUtils, from a folder or the content archive alike; the caller keeps
// `bytes` as long as the mixer reads from the stream.
SDL_RWops* openFile(const std::string& path, const char* what, std::vector<std::uint8_t>& bytes) {
    std::optional<std::vector<std::uint8_t>> data = FileUtils::getInstance().getDataFromFile(path);
    SDL_RWops* file = nullptr;
    if (data && !data->empty()) {
        bytes = std::move(*data);
        file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (!file)
        logMessage(LogPriority::Error, "audio", "cannot load %s \"%s\": %s", what, path.c_str(),
                   data ? "empty or unreadable file" : "no such file");
    return file;
}

}  // namespace

struct SdlAudioEngine::Impl {
    // Declared first so it closes after the music and chunks below are freed.
    SdlAudioDevice device;

    std::vector<std::uint8_t> musicBytes;  // what the mixer streams `music` from: freed after it
    MusicPtr music;
    std::string musicPath;
    float musicVolume = 1.0f;

    std::unordered_map<std::string, ChunkPtr> effects;
    // Effects fire many times a second; a broken file is reported once, not on every shot.
    std::unordered_set<std::string> brokenEffects;
    // Per channel, so a change of the effects volume can rescale what is already playing.
    std::vector<float> channelGain;
    float effectsVolume = 1.0f;
    int nextEffectId = 1;

    Mix_Chunk* effect(const std::string& path) {
        if (auto it = effects.find(path); it != effects.end())
            return it->second.get();
        if (brokenEffects.contains(path))
            return nullptr;
        ChunkPtr chunk;
        std::vector<std::uint8_t> bytes;  // decoded whole by the mixer, then let go
        if (SDL_RWops* file = openFile(path, "sound effect", bytes)) {
            chunk.reset(Mix_LoadWAV_RW(file, 1));
            if (!chunk)
                reportLoadFailure(path, "sound effect");
        }
        if (!chunk) {
            brokenEffects.insert(path);
            return nullptr;
        }
        return effects.emplace(path, std::move(chunk)).first->second.get();
    }

    int freeChannel() {
        int channel = Mix_GroupAvailable(-1);
        const int allocated = static_cast<int>(channelGain.size());
        if (channel < 0 && allocated < kMaxChannels) {
            channelGain.resize(Mix_AllocateChannels(std::min(allocated * 2, kMaxChannels)), 1.0f);
            channel = Mix_GroupAvailable(-1);
        }
        return channel;
    }

    void applyChannelVolume(int channel) {
        Mix_Volume(channel, mixerVolume(channelGain[channel] * effectsVolume));
    }
};

SdlAudioEngine::SdlAudioEngine() : impl_(std::make_unique<Impl>()) {
    if (!impl_->device.isOpen())
        return;
    impl_->channelGain.assign(Mix_AllocateChannels(kInitialChannels), 1.0f);
    Mix_VolumeMusic(mixerVolume(impl_->musicVolume));
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!impl_->device.isOpen())
        return;
    // Stop the mixer touching the data before it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    impl_->effects.clear();
    impl_->music.reset();
}

bool SdlAudioEngine::isOpen() const {
    return impl_->device.isOpen();
}

std::string SdlAudioEngine::driverName() const {
    return impl_->device.driverName();
}

int SdlAudioEngine::activeEffectCount() const {
    return impl_->device.isOpen() ? Mix_Playing(-1) : 0;
}

// --- Background track ---------------------------------------------------------------------

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Impl& s = *impl_;
    if (!s.device.isOpen())
        return;
    if (!s.music || s.musicPath != path) {
        // Load before letting go of the current track: a bad file leaves the music as it was.
        std::vector<std::uint8_t> bytes;
        SDL_RWops* file = openFile(path, "background music", bytes);
        if (!file)
            return;
        MusicPtr music(Mix_LoadMUS_RW(file, 1));
        if (!music) {
            reportLoadFailure(path, "background music");
            return;
        }
        Mix_HaltMusic();
        s.music = std::move(music);
        s.musicBytes = std::move(bytes);  // the vector's buffer moves with it, unchanged
        s.musicPath = path;
    }
    // loops = 1 plays the track once.
    if (Mix_PlayMusic(s.music.get(), loop ? -1 : 1) != 0) {
        logMessage(LogPriority::Error, "audio", "cannot play background music \"%s\": %s",
                   path.c_str(), sdlAudioError().c_str());
    }
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    Impl& s = *impl_;
    if (!s.device.isOpen())
        return;
    Mix_HaltMusic();
    if (releaseData) {
        s.music.reset();
        s.musicBytes = {};
        s.musicPath.clear();
    }
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (isBackgroundMusicPlaying())
        Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (impl_->device.isOpen() && impl_->music && Mix_PlayingMusic() && Mix_PausedMusic())
        Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // The mixer keeps reporting "paused" after a halt, so both flags are needed.
    return impl_->device.isOpen() && impl_->music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    impl_->musicVolume = clampLevel(volume);
    if (impl_->device.isOpen())
        Mix_VolumeMusic(mixerVolume(impl_->musicVolume));
}

float SdlAudioEngine::getBackgroundMusicVolume() const {
    return impl_->musicVolume;
}

// --- Effects --------------------------------------------------------------------------------

int SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                               float gain) {
    // Pitch: the mixer plays chunks only at their own rate. Resampling each shot would cost
    // more than the small variations the game uses are worth, so it is ignored.
    Impl& s = *impl_;
    if (!s.device.isOpen())
        return -1;
    Mix_Chunk* chunk = s.effect(path);
    if (!chunk)
        return -1;
    const int channel = s.freeChannel();
    if (channel < 0) {
        logMessage(LogPriority::Warn, "audio", "%d effects already playing; dropped \"%s\"",
                   kMaxChannels, path.c_str());
        return -1;
    }

    // Volume and balance are set before the channel starts so the first samples are right.
    s.channelGain[channel] = clampLevel(gain);
    s.applyChannelVolume(channel);
    const float p = clampPan(pan);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);

    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logMessage(LogPriority::Error, "audio", "cannot play sound effect \"%s\": %s", path.c_str(),
                   sdlAudioError().c_str());
        return -1;
    }
    return s.nextEffectId++;
}

void SdlAudioEngine::stopAllEffects() {
    if (impl_->device.isOpen())
        Mix_HaltChannel(-1);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    Impl& s = *impl_;
    s.effectsVolume = clampLevel(volume);
    if (!s.device.isOpen())
        return;
    for (int channel = 0; channel < static_cast<int>(s.channelGain.size()); ++channel)
        s.applyChannelVolume(channel);
}

float SdlAudioEngine::getEffectsVolume() const {
    return impl_->effectsVolume;
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (impl_->device.isOpen())
        impl_->effect(path);
}

}  // namespace eng
