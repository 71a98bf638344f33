/*
 * Checks the shared audio engine slot and the calls that take a file name instead of a path.
 * Without an installed engine the slot holds a silent one; setAudioEngine swaps in another and
 * hands ownership of the old one to the caller. Named calls look the file up through FileUtils and
 * then reach the engine with the full path, which a recording engine makes visible. The slot, the
 * log sink and FileUtils outlive a single test, so the fixture resets them.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace eng {
namespace {

// Each test starts and ends with the built-in engine and a clean FileUtils.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { setAudioEngine(nullptr); }
    void TearDown() override {
        // The sink from captureLog captures this fixture, so it has to go before the fixture is
        // destroyed.
        setLogSink(nullptr);
        setAudioEngine(nullptr);
        FileUtils::destroyInstance();
    }

    // Stores each message as priority letter, tag and text, such as "E/audio: ...", until TearDown
    // removes the sink.
    void captureLog() {
        setLogSink([this](LogPriority priority, std::string_view tag, std::string_view text) {
            log.push_back(std::string(1, logPriorityLetter(priority)) + "/" + std::string(tag) +
                          ": " + std::string(text));
        });
    }

    std::vector<std::string> log;
};

TEST_F(AudioEngineTest, HeadlessDefaultIsSilentAndSafe) {
    AudioEngine* audio = getAudioEngine();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(audio), nullptr);

    // None of these paths exist, and the silent engine still takes every call: music never counts
    // as playing, and an effect gives -1 instead of an id.
    audio->playBackgroundMusic("/nowhere/battle.mp3", true);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->preloadEffect("/nowhere/hit.mp3");
    EXPECT_EQ(audio->playEffect("/nowhere/hit.mp3"), -1);
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
}

TEST_F(AudioEngineTest, SilentEngineRemembersClampedVolumes) {
    struct Case {
        float asked;
        float applied;
    };
    // Volumes are held to 0 through 1. NaN compares false with both bounds, so it needs a rule of
    // its own: it becomes 0.
    const Case cases[] = {{0.3f, 0.3f}, {1.0f, 1.0f}, {-2.0f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SilentAudioEngine audio;
        audio.setBackgroundMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.applied);
        EXPECT_EQ(audio.getEffectsVolume(), c.applied);
    }
}

TEST_F(AudioEngineTest, SetAudioEngineInstallsAndHandsBackThePrevious) {
    auto owned = std::make_unique<RecordingAudioEngine>();
    // Taken before the move below empties owned. The pointer stays valid because first the slot
    // and then back owns the recorder.
    RecordingAudioEngine* recorder = owned.get();

    std::unique_ptr<AudioEngine> previous = setAudioEngine(std::move(owned));
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(previous.get()), nullptr);
    EXPECT_EQ(getAudioEngine(), recorder);
    getAudioEngine()->playBackgroundMusic("/c/menu.mp3", true);
    EXPECT_EQ(recorder->currentTrack(), "/c/menu.mp3");

    // Putting nothing back restores a silent engine and returns the recorder, state intact.
    std::unique_ptr<AudioEngine> back = setAudioEngine(nullptr);
    EXPECT_EQ(back.get(), recorder);
    // The one event is the menu track played above, so being taken out of the slot adds nothing to
    // the record.
    EXPECT_EQ(recorder->events().size(), 1u);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(getAudioEngine()), nullptr);
}

TEST_F(AudioEngineTest, NamedCallsResolveThroughTheSearchPaths) {
    // With "audio" as a search path under the content root, the bare name "tone.mp3" is enough to
    // find the file.
    FileUtils::getInstance().setContentRoot(VANTOREL_TEST_DATA_DIR);
    FileUtils::getInstance().setSearchPaths({"audio"});
    const std::string tone = FileUtils::getInstance().fullPathForFilename("tone.mp3");
    ASSERT_FALSE(tone.empty());

    RecordingAudioEngine audio;
    audio.playBackgroundMusicNamed("tone.mp3", true);
    audio.preloadEffectNamed("tone.mp3");
    const int id = audio.playEffectNamed("tone.mp3", true, 0.5f, 1.0f, 0.2f);

    // Fields left out keep the event's defaults. The effect id is chosen by the engine, so the
    // expected event takes it from the call's result.
    const std::vector<AudioEvent> expected = {
        {.kind = AudioEventKind::PlayMusic, .path = tone, .loop = true},
        {.kind = AudioEventKind::PreloadEffect, .path = tone},
        {.kind = AudioEventKind::PlayEffect,
         .path = tone,
         .loop = true,
         .pitch = 0.5f,
         .pan = 1.0f,
         .gain = 0.2f,
         .effectId = id},
    };
    EXPECT_EQ(audio.events(), expected);
}

TEST_F(AudioEngineTest, NamedCallWithNoSuchFileLogsTheNameAndPlaysNothing) {
    FileUtils::getInstance().setContentRoot(VANTOREL_TEST_DATA_DIR);
    captureLog();

    RecordingAudioEngine audio;
    audio.playBackgroundMusicNamed("music/missing-theme.mp3", true);
    EXPECT_EQ(audio.playEffectNamed("sfx/missing-hit.mp3"), -1);
    audio.preloadEffectNamed("sfx/missing-coin.mp3");

    // The failed lookup ends each call before it reaches the engine, so nothing is recorded, while
    // each of the three calls logs one line.
    EXPECT_TRUE(audio.events().empty());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0],
              "E/audio: no sound file named \"music/missing-theme.mp3\" in the search paths");
    // The full wording is checked once above; here it is enough that the line quotes the right
    // name.
    EXPECT_NE(log[1].find("\"sfx/missing-hit.mp3\""), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("\"sfx/missing-coin.mp3\""), std::string::npos) << log[2];
}

}  // namespace
}  // namespace eng
