#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace eng {

// Sound through SDL2_mixer: the background track streams as mixer music, effects are decoded
// once per path and mixed on channels. Pitch is not supported by the mixer and is ignored.
//
// The mixer is one per process, so only one of these may be open at a time; a second one
// stays closed and says so on the log. When the default device can't be opened (no sound
// card) the engine falls back to SDL's "dummy" driver, which mixes into nothing, so the game
// runs the same everywhere. A closed engine plays nothing and never fails.
class SdlAudioEngine final : public AudioEngine {
  public:
    SdlAudioEngine();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    bool isOpen() const;
    // The SDL driver in use ("pulseaudio", "dummy", ...), or "" when closed.
    std::string driverName() const;
    // Effects sounding right now; for debug overlays and to check the channel budget.
    int activeEffectCount() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;
    void preloadEffect(const std::string& path) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
