#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

enum class AudioEventKind {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    PlayEffect,
    StopAllEffects,
    SetEffectsVolume,
    PreloadEffect,
};

// One call as the engine received it; fields a kind doesn't use keep their defaults (all have
// one, so designated initializers may leave them out).
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::PlayMusic;
    std::string path = {};     // PlayMusic, PlayEffect, PreloadEffect
    bool loop = false;         // PlayMusic, PlayEffect
    float pitch = 1.0f;        // PlayEffect
    float pan = 0.0f;          // PlayEffect
    float gain = 1.0f;         // PlayEffect
    float volume = 0.0f;       // Set*Volume, as passed (before clamping)
    bool releaseData = false;  // StopMusic
    int effectId = -1;         // PlayEffect: the id that was returned

    bool operator==(const AudioEvent&) const = default;
};

std::string_view toString(AudioEventKind kind);
// Readable test failures.
std::ostream& operator<<(std::ostream& out, const AudioEvent& event);

// Plays nothing and records everything: tests of the game's sound rules check the calls in
// order and the state they add up to. No file is opened, so any path "plays".
class RecordingAudioEngine final : public AudioEngine {
  public:
    enum class MusicState { Stopped, Playing, Paused };

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return state_ == MusicState::Playing; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string& path) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    std::vector<AudioEvent> eventsOfKind(AudioEventKind kind) const;
    // Forgets the calls so far; the modelled state stays.
    void clearEvents() { events_.clear(); }

    MusicState musicState() const { return state_; }
    // The track playing or paused; "" when stopped.
    std::string currentTrack() const { return state_ == MusicState::Stopped ? "" : track_; }
    bool isTrackLooping() const { return state_ != MusicState::Stopped && looping_; }
    // The track whose decoded data is held, which survives a stop that keeps data; "" if none.
    const std::string& loadedTrack() const { return track_; }

  private:
    std::vector<AudioEvent> events_;
    MusicState state_ = MusicState::Stopped;
    std::string track_;
    bool looping_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
};

}  // namespace eng
