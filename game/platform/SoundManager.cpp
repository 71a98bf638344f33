#include "platform/SoundManager.h"

#include "data/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace vantorel {

namespace {

constexpr int kMenuTrack = 1;
constexpr const char* kMenuTrackFile = "bgm.mp3";
constexpr const char* kClickFile = "anniu_1.mp3";
constexpr float kStartVolume = 0.5f;

// Asked for on every call: the installed engine may be replaced, which makes old pointers stale.
eng::AudioEngine& audio() {
    return *eng::getAudioEngine();
}

bool musicOn() {
    return DataManager::getInstance().getIsMusic();
}

void startTrack(int track) {
    if (track == kMenuTrack)
        audio().playBackgroundMusicNamed(kMenuTrackFile, true);
}

}  // namespace

SoundManager::SoundManager() {
    audio().setBackgroundMusicVolume(kStartVolume);
    audio().setEffectsVolume(kStartVolume);
}

void SoundManager::playGameBgMusic(int track) {
    if (!musicOn())
        return;
    if (!musicStarted_) {
        musicStarted_ = true;
        currentTrack_ = track;
        startTrack(track);
    } else if (track != currentTrack_) {
        // Keep the data: switching back to the same file then needs no decoding.
        audio().stopBackgroundMusic(false);
        // Recorded even for a number with no file: after 1 then 2 there is silence, and asking for
        // 1 again starts it anew.
        currentTrack_ = track;
        startTrack(track);
    }
}

void SoundManager::resumeGameBgMusic() {
    if (musicStarted_)
        audio().resumeBackgroundMusic();
    else
        playGameBgMusic(currentTrack_ == 0 ? kMenuTrack : currentTrack_);
}

void SoundManager::pauseGameBgMusic() {
    audio().pauseBackgroundMusic();
}

void SoundManager::playBtnClickAudio() {
    if (musicOn())
        audio().playEffectNamed(kClickFile, false, 1.0f, 0.0f, 1.0f);
}

const std::string& SoundManager::effectPath(SoundEffect effect) {
    const std::size_t i = soundEffectIndex(effect);
    if (!effectLookedUp_[i]) {
        effectLookedUp_[i] = true;
        effectPaths_[i] = eng::FileUtils::getInstance().fullPathForFilename(kSoundEffects[i].file);
        if (effectPaths_[i].empty()) {
            eng::logMessage(eng::LogPriority::Error, "audio",
                            "no sound file named \"%s\" in the search paths",
                            kSoundEffects[i].file);
        }
    }
    return effectPaths_[i];
}

void SoundManager::playEffect(SoundEffect effect) {
    if (!musicOn())
        return;
    if (const std::string& path = effectPath(effect); !path.empty())
        audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::preloadEffects() {
    for (const SoundEffectRow& row : kSoundEffects)
        if (const std::string& path = effectPath(row.effect); !path.empty())
            audio().preloadEffect(path);
}

void SoundManager::setMusicVolume(float volume) {
    audio().setBackgroundMusicVolume(volume);
}

float SoundManager::getMusicVolume() const {
    return audio().getBackgroundMusicVolume();
}

void SoundManager::setEffectsVolume(float volume) {
    audio().setEffectsVolume(volume);
}

float SoundManager::getEffectsVolume() const {
    return audio().getEffectsVolume();
}

}  // namespace vantorel
