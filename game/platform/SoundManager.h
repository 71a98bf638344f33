#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/base/Singleton.h"
#include "tables/SoundEffectTable.h"

namespace vantorel {

// The game's sound: one looping background track, the button click and the match's effects,
// all silenced by the profile's single music switch. Plays through whatever eng audio engine
// is installed.
class SoundManager : public eng::Singleton<SoundManager> {
  public:
    // Created on first use with both the music and the effects volume at 0.5.
    static SoundManager& getInstance() { return instance(); }

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Track 1 is "bgm.mp3", looped; any other number stops the music and plays nothing.
    // Asking again for the track already on leaves it playing, so coming back to the menu
    // does not restart it. Does nothing while the music switch is off.
    void playGameBgMusic(int track);
    // Continues the paused track, or starts the last track asked for (track 1 if none) when
    // nothing was ever started because the game was launched with music off.
    void resumeGameBgMusic();
    void pauseGameBgMusic();
    // "anniu_1.mp3" once, when the music switch is on.
    void playBtnClickAudio();

    // The effect's file once, when the music switch is on. Its path is looked up on the first
    // play (or preload) only, so a match's effects build no strings.
    void playEffect(SoundEffect effect);
    // Decodes every effect ahead of the match, so the first shot doesn't stall a frame.
    void preloadEffects();

    // Levels 0..1 of the engine's background track and of all effects (the click included).
    void setMusicVolume(float volume);
    float getMusicVolume() const;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

  private:
    friend eng::Singleton<SoundManager>;
    SoundManager();

    // Set once a track was asked for with the switch on; never cleared, so later switches
    // resume rather than restart.
    bool musicStarted_ = false;
    int currentTrack_ = 0;  // 0: none asked for yet

    // Resolved once per effect; "" while not yet looked up, and after a lookup that found no
    // file (said once on the log), which is then never played.
    const std::string& effectPath(SoundEffect effect);
    std::array<std::string, kSoundEffectCount> effectPaths_;
    std::array<bool, kSoundEffectCount> effectLookedUp_{};
};

}  // namespace vantorel
