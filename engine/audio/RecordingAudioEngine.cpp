/*
 * Models an audio engine as a log plus a small state machine. Each playback or volume call first
 * appends an event with the arguments as received, then updates the modelled state where the call
 * has an effect on it. The log therefore also shows calls that changed nothing, such as a pause
 * with no track playing, while the getters show what the calls add up to.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <ostream>

namespace eng {

std::string_view toString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::PlayMusic:
            return "PlayMusic";
        case AudioEventKind::StopMusic:
            return "StopMusic";
        case AudioEventKind::PauseMusic:
            return "PauseMusic";
        case AudioEventKind::ResumeMusic:
            return "ResumeMusic";
        case AudioEventKind::SetMusicVolume:
            return "SetMusicVolume";
        case AudioEventKind::PlayEffect:
            return "PlayEffect";
        case AudioEventKind::StopAllEffects:
            return "StopAllEffects";
        case AudioEventKind::SetEffectsVolume:
            return "SetEffectsVolume";
        case AudioEventKind::PreloadEffect:
            return "PreloadEffect";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is left out.
    return "?";
}

std::ostream& operator<<(std::ostream& out, const AudioEvent& e) {
    // Prints all the fields that operator== compares, used by the kind or not, so a mismatch in an
    // unused field can be seen too.
    out << toString(e.kind) << "{path=\"" << e.path << "\" loop=" << e.loop << " pitch=" << e.pitch
        << " pan=" << e.pan << " gain=" << e.gain << " volume=" << e.volume
        << " releaseData=" << e.releaseData << " id=" << e.effectId << '}';
    return out;
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    events_.push_back({.kind = AudioEventKind::PlayMusic, .path = path, .loop = loop});
    // Replaces any earlier track, including one kept by a stop without release.
    track_ = path;
    looping_ = loop;
    state_ = MusicState::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    events_.push_back({.kind = AudioEventKind::StopMusic, .releaseData = releaseData});
    state_ = MusicState::Stopped;
    // After stopping with releaseData false, loadedTrack() still names the track while
    // currentTrack() is already empty.
    if (releaseData)
        track_.clear();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    events_.push_back({.kind = AudioEventKind::PauseMusic});
    if (state_ == MusicState::Playing)
        state_ = MusicState::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    events_.push_back({.kind = AudioEventKind::ResumeMusic});
    // A resume after a stop is logged but leaves the state Stopped; only a paused track starts
    // again.
    if (state_ == MusicState::Paused)
        state_ = MusicState::Playing;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    events_.push_back({.kind = AudioEventKind::SetMusicVolume, .volume = volume});
    // The event keeps the raw value and the state the clamped one: passing 1.5 logs 1.5 and reads
    // back as 1.
    musicVolume_ = clampLevel(volume);
}

int RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    // Ids count up from 1 and go on after clearEvents(), so they stay distinct across the phases
    // of a test.
    const int id = nextEffectId_++;
    events_.push_back({.kind = AudioEventKind::PlayEffect,
                       .path = path,
                       .loop = loop,
                       .pitch = pitch,
                       .pan = pan,
                       .gain = gain,
                       .effectId = id});
    return id;
}

void RecordingAudioEngine::stopAllEffects() {
    events_.push_back({.kind = AudioEventKind::StopAllEffects});
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    events_.push_back({.kind = AudioEventKind::SetEffectsVolume, .volume = volume});
    effectsVolume_ = clampLevel(volume);
}

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    events_.push_back({.kind = AudioEventKind::PreloadEffect, .path = path});
}

std::vector<AudioEvent> RecordingAudioEngine::eventsOfKind(AudioEventKind kind) const {
    // Returns copies in call order, which stay valid after clearEvents().
    std::vector<AudioEvent> matching;
    for (const AudioEvent& e : events_) {
        if (e.kind == kind)
            matching.push_back(e);
    }
    return matching;
}

}  // namespace eng
