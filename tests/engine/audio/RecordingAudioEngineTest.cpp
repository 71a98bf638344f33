#include "engine/audio/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace eng {
namespace {

using Kind = AudioEventKind;
using State = RecordingAudioEngine::MusicState;

TEST(RecordingAudioEngineTest, RecordsEveryCallInOrderWithItsArguments) {
    RecordingAudioEngine recorder;
    AudioEngine& audio = recorder;  // default arguments come from the interface

    audio.preloadEffect("/c/hit.mp3");
    audio.playBackgroundMusic("/c/battle.mp3", true);
    audio.setBackgroundMusicVolume(0.25f);
    const int first = audio.playEffect("/c/hit.mp3", false, 1.5f, -0.5f, 0.75f);
    // Leaves out everything but the path. The expected event below leaves the same fields unset,
    // so the interface's default arguments and the event's default values have to agree.
    const int second = audio.playEffect("/c/coin.mp3");
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(3.0f);
    audio.stopAllEffects();
    audio.stopBackgroundMusic(false);
    // Nothing is playing by now, yet this second stop is recorded as well, and releaseData tells
    // the two apart.
    audio.stopBackgroundMusic(true);

    // Ids start at 1 or above, which keeps them distinct from the -1 that means no effect was
    // played.
    EXPECT_GE(first, 1);
    EXPECT_NE(first, second);
    const std::vector<AudioEvent> expected = {
        {.kind = Kind::PreloadEffect, .path = "/c/hit.mp3"},
        {.kind = Kind::PlayMusic, .path = "/c/battle.mp3", .loop = true},
        {.kind = Kind::SetMusicVolume, .volume = 0.25f},
        {.kind = Kind::PlayEffect,
         .path = "/c/hit.mp3",
         .pitch = 1.5f,
         .pan = -0.5f,
         .gain = 0.75f,
         .effectId = first},
        {.kind = Kind::PlayEffect, .path = "/c/coin.mp3", .effectId = second},
        {.kind = Kind::PauseMusic},
        {.kind = Kind::ResumeMusic},
        {.kind = Kind::SetEffectsVolume, .volume = 3.0f},
        {.kind = Kind::StopAllEffects},
        {.kind = Kind::StopMusic, .releaseData = false},
        {.kind = Kind::StopMusic, .releaseData = true},
    };
    EXPECT_EQ(recorder.events(), expected);

    // Filtering by kind keeps the order of the calls: the hit comes before the coin.
    const std::vector<AudioEvent> effects = recorder.eventsOfKind(Kind::PlayEffect);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].path, "/c/hit.mp3");
    EXPECT_EQ(effects[1].path, "/c/coin.mp3");
}

// Runs each list of steps on a fresh engine and compares the resulting state, so a case never
// depends on the one before it.
TEST(RecordingAudioEngineTest, ModelsTheBackgroundTrack) {
    using Step = std::function<void(AudioEngine&)>;
    const Step playA = [](AudioEngine& a) { a.playBackgroundMusic("a.mp3", true); };
    const Step playAOnce = [](AudioEngine& a) { a.playBackgroundMusic("a.mp3", false); };
    const Step playB = [](AudioEngine& a) { a.playBackgroundMusic("b.mp3", false); };
    const Step pause = [](AudioEngine& a) { a.pauseBackgroundMusic(); };
    const Step resume = [](AudioEngine& a) { a.resumeBackgroundMusic(); };
    const Step stopKeep = [](AudioEngine& a) { a.stopBackgroundMusic(false); };
    const Step stopRelease = [](AudioEngine& a) { a.stopBackgroundMusic(true); };

    // The current track is the one playing or paused; the loaded track is the one whose data is
    // held. They differ only after a stop that keeps the data, when current is empty and loaded
    // still names the file.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        State state;
        std::string current;
        std::string loaded;
        bool looping;
    };
    // For example, play, pause, stop keeping data and resume ends Stopped with "a.mp3" loaded: the
    // stop drops the pause, so resume finds nothing to continue. Playing again from there starts
    // in Playing, not Paused. Looping belongs to the current track and falls back to false on a
    // stop.
    const Case cases[] = {
        {"nothing yet", {}, State::Stopped, "", "", false},
        {"play looping", {playA}, State::Playing, "a.mp3", "a.mp3", true},
        {"play once", {playAOnce}, State::Playing, "a.mp3", "a.mp3", false},
        {"pause", {playA, pause}, State::Paused, "a.mp3", "a.mp3", true},
        {"resume", {playA, pause, resume}, State::Playing, "a.mp3", "a.mp3", true},
        {"resume while playing", {playA, resume}, State::Playing, "a.mp3", "a.mp3", true},
        {"pause while stopped", {pause}, State::Stopped, "", "", false},
        {"stop keeps data", {playA, stopKeep}, State::Stopped, "", "a.mp3", false},
        {"stop releases data", {playA, stopRelease}, State::Stopped, "", "", false},
        {"resume does not restart a stopped track",
         {playA, pause, stopKeep, resume},
         State::Stopped,
         "",
         "a.mp3",
         false},
        {"pause after stop", {playA, stopKeep, pause}, State::Stopped, "", "a.mp3", false},
        {"play after a paused stop",
         {playA, pause, stopKeep, playA},
         State::Playing,
         "a.mp3",
         "a.mp3",
         true},
        {"another track replaces", {playA, playB}, State::Playing, "b.mp3", "b.mp3", false},
        {"another track while paused",
         {playA, pause, playB},
         State::Playing,
         "b.mp3",
         "b.mp3",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAudioEngine audio;
        for (const Step& step : c.steps)
            step(audio);
        EXPECT_EQ(audio.musicState(), c.state);
        // A paused track does not count as playing, though it is still the current one.
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.state == State::Playing);
        EXPECT_EQ(audio.currentTrack(), c.current);
        EXPECT_EQ(audio.loadedTrack(), c.loaded);
        EXPECT_EQ(audio.isTrackLooping(), c.looping);
        // One event per step, even for steps without effect: a lone pause leaves the state Stopped
        // but is still recorded.
        EXPECT_EQ(audio.events().size(), c.steps.size());
    }
}

// The event keeps what the game asked for (to catch a bad slider); the state keeps what plays.
TEST(RecordingAudioEngineTest, VolumesAreClampedInStateButRecordedAsPassed) {
    struct Case {
        float asked;
        float applied;
    };
    // For 7.0 the event says 7 and the getter says 1; for -0.5 they say -0.5 and 0.
    const Case cases[] = {{0.0f, 0.0f},  {0.4f, 0.4f}, {1.0f, 1.0f},
                          {-0.5f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        RecordingAudioEngine audio;
        audio.setBackgroundMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.applied);
        EXPECT_EQ(audio.getEffectsVolume(), c.applied);
        // Event 0 comes from the music setter and event 1 from the effects setter.
        ASSERT_EQ(audio.events().size(), 2u);
        // NaN is not equal to itself, so an equality check would fail even when the value was
        // recorded correctly.
        if (std::isnan(c.asked)) {
            EXPECT_TRUE(std::isnan(audio.events()[0].volume));
        } else {
            EXPECT_EQ(audio.events()[0].volume, c.asked);
            EXPECT_EQ(audio.events()[1].volume, c.asked);
        }
    }
}

TEST(RecordingAudioEngineTest, ClearingEventsKeepsTheState) {
    RecordingAudioEngine audio;
    audio.playBackgroundMusic("a.mp3", true);
    audio.setEffectsVolume(0.5f);
    // Default arguments depend on the static type of the object, and this call goes through the
    // recorder itself and not the interface, so all of them are written out.
    const int before = audio.playEffect("hit.mp3", false, 1.0f, 0.0f, 1.0f);
    audio.clearEvents();

    // Only the list is emptied; the track, the volume and the id counter carry on.
    EXPECT_TRUE(audio.events().empty());
    EXPECT_EQ(audio.currentTrack(), "a.mp3");
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
    // Ids stay unique across a clear, so a test can't confuse an old effect with a new one.
    EXPECT_GT(audio.playEffect("hit.mp3", false, 1.0f, 0.0f, 1.0f), before);
}

}  // namespace
}  // namespace eng
