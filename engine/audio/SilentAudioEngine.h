#pragma once

#include "engine/audio/AudioEngine.h"

namespace eng {

// Plays nothing and never fails loudly: the engine for headless runs and machines without
// sound. Volumes are remembered so settings screens still read back what they set; nothing
// is ever playing and no effect is started (-1).
class SilentAudioEngine final : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic(bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = clampLevel(volume); }
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    int playEffect(const std::string&, bool, float, float, float) override { return -1; }
    void stopAllEffects() override {}
    void setEffectsVolume(float volume) override { effectsVolume_ = clampLevel(volume); }
    float getEffectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string&) override {}

  private:
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
