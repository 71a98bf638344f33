#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace eng {

// What the game asks of sound: one background track at a time, and one-shot (or looping)
// effects mixed over it. Paths are file paths already resolved; the *Named helpers look a
// content name up through FileUtils first.
//
// Levels (volumes, gain) are 0..1 and pan is -1 (left) .. 1 (right); values outside are
// clamped. A file that can't be played is reported on the log and the call does nothing.
// Calls come from the game thread.
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // --- Background track -----------------------------------------------------------------
    // Replaces whatever track is playing. Playing the track kept by a stop without release
    // starts it again without decoding it anew.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // With releaseData false the decoded track is kept for the next play of the same path.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    // Pause and resume act only on a track that is playing or paused respectively.
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while the track is audible: started, not paused, not stopped, not run out.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // --- Effects ----------------------------------------------------------------------------
    // Returns an id (>= 1, unique for this engine) or -1 when nothing was started. The heard
    // level is gain times the effects volume. Pitch 1 is the recorded pitch; a backend that
    // can't shift pitch plays the effect at 1. Default arguments live here only, so call
    // through this interface.
    virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                           float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopAllEffects() = 0;
    // Applies to effects already playing too.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    // Decodes ahead of the first play so it doesn't stall a frame.
    virtual void preloadEffect(const std::string& path) = 0;

    // --- By content name --------------------------------------------------------------------
    // Resolve the name with FileUtils::fullPathForFilename; a name that finds no file is
    // reported on the log and nothing is played.
    void playBackgroundMusicNamed(std::string_view name, bool loop);
    int playEffectNamed(std::string_view name, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void preloadEffectNamed(std::string_view name);

  protected:
    // NaN counts as silence so a bad computation can't blast the speakers.
    static float clampLevel(float level);
    static float clampPan(float pan);
};

// The engine the game plays through; never null. Until one is set it is a SilentAudioEngine,
// so headless runs and tests need no setup.
AudioEngine* getAudioEngine();
// Installs an engine (nullptr puts a silent one back) and hands back the one it replaces.
// Pointers from getAudioEngine() are stale after this. An engine holding a device should be
// replaced before its platform library shuts down.
std::unique_ptr<AudioEngine> setAudioEngine(std::unique_ptr<AudioEngine> engine);

}  // namespace eng
