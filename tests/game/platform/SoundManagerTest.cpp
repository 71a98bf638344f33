#include "platform/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "tests/game/data/GameDataTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace vantorel {
namespace {

using eng::AudioEvent;
using eng::AudioEventKind;
using MusicState = eng::RecordingAudioEngine::MusicState;

// Sound against the recording engine, with both sound files where start-up's search list
// finds them ("music" comes first).
class SoundManagerTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        writeContent("music/bgm.mp3", "not decoded by the recording engine");
        writeContent("music/anniu_1.mp3", "not decoded by the recording engine");
        auto engine = std::make_unique<eng::RecordingAudioEngine>();
        // Ownership moves away on the next line; this plain pointer stays for reading the events
        // and must not be used once TearDown has removed the engine.
        audio = engine.get();
        eng::setAudioEngine(std::move(engine));
    }
    void TearDown() override {
        // The game is reset while an engine is still installed, and the base tear-down comes last,
        // the reverse of SetUp.
        resetGame();
        eng::setAudioEngine(nullptr);
        GameDataTest::TearDown();
    }

    // The main menu's first appearance: it creates the sound layer and asks for track 1.
    void launch() { SoundManager::getInstance().playGameBgMusic(1); }

    std::string bgm() const { return contentPath("music/bgm.mp3"); }
    // The order of events without their paths and volumes, for tests where the sequence is the
    // point.
    std::vector<AudioEventKind> kinds() const {
        std::vector<AudioEventKind> result;
        for (const AudioEvent& event : audio->events())
            result.push_back(event.kind);
        return result;
    }

    eng::RecordingAudioEngine* audio = nullptr;
};

TEST_F(SoundManagerTest, StartsAtHalfVolume) {
    // Creating the instance is enough to set both volumes; no track has been asked for yet.
    SoundManager::getInstance();
    EXPECT_EQ(audio->events(), (std::vector<AudioEvent>{
                                   {.kind = AudioEventKind::SetMusicVolume, .volume = 0.5f},
                                   {.kind = AudioEventKind::SetEffectsVolume, .volume = 0.5f}}));
}

TEST_F(SoundManagerTest, LaunchWithMusicOnLoopsTheMenuTrackOnce) {
    launch();
    ASSERT_EQ(audio->eventsOfKind(AudioEventKind::PlayMusic),
              (std::vector<AudioEvent>{
                  {.kind = AudioEventKind::PlayMusic, .path = bgm(), .loop = true}}));
    EXPECT_EQ(audio->musicState(), MusicState::Playing);

    // Back on the main menu after a match: the track plays on without a restart.
    audio->clearEvents();
    // The number equals that of the track already playing, so neither call sends anything to the
    // engine.
    SoundManager::getInstance().playGameBgMusic(1);
    SoundManager::getInstance().playGameBgMusic(1);
    EXPECT_TRUE(audio->events().empty());
    EXPECT_EQ(audio->currentTrack(), bgm());
}

TEST_F(SoundManagerTest, LaunchWithMusicOffIsSilentUntilTheSwitchIsTurnedOn) {
    // The switch must be off before the first request for the track arrives.
    writeProfile(R"({"isMusic": false})");
    launch();
    SoundManager::getInstance().playBtnClickAudio();
    // The two volume events come from creating the sound layer; neither the track request nor the
    // click added one.
    EXPECT_EQ(kinds(), (std::vector<AudioEventKind>{AudioEventKind::SetMusicVolume,
                                                    AudioEventKind::SetEffectsVolume}));

    // Nothing was ever started, so the switch starts the track from its beginning.
    audio->clearEvents();
    // The switch is set on DataManager, yet it reaches the engine at once, without another request
    // for the track.
    DataManager::getInstance().setIsMusic(true);
    EXPECT_EQ(audio->events(),
              (std::vector<AudioEvent>{
                  {.kind = AudioEventKind::PlayMusic, .path = bgm(), .loop = true}}));

    // From now on off and on pause and resume where the track stood.
    audio->clearEvents();
    DataManager::getInstance().setIsMusic(false);
    EXPECT_EQ(audio->musicState(), MusicState::Paused);
    DataManager::getInstance().setIsMusic(true);
    EXPECT_EQ(kinds(), (std::vector<AudioEventKind>{AudioEventKind::PauseMusic,
                                                    AudioEventKind::ResumeMusic}));
    EXPECT_EQ(audio->musicState(), MusicState::Playing);
}

TEST_F(SoundManagerTest, SwitchingOffPausesAndIsRememberedAfterARestart) {
    launch();
    audio->clearEvents();
    DataManager::getInstance().setIsMusic(false);
    // Paused and not stopped, which keeps the position for a later resume.
    EXPECT_EQ(kinds(), (std::vector<AudioEventKind>{AudioEventKind::PauseMusic}));

    // The next run starts silent.
    reopen();
    // The same recording engine serves both runs, so the first run's events are removed before the
    // second is judged.
    audio->clearEvents();
    launch();
    // Looks for PlayMusic alone, so volume events at start do not matter here.
    EXPECT_TRUE(audio->eventsOfKind(AudioEventKind::PlayMusic).empty());
}

TEST_F(SoundManagerTest, AnotherTrackNumberStopsTheMusicKeepingItsData) {
    launch();
    audio->clearEvents();
    SoundManager::getInstance().playGameBgMusic(2);
    // Number 2 starts nothing: a lone stop is sent, with releaseData false.
    EXPECT_EQ(audio->events(),
              (std::vector<AudioEvent>{{.kind = AudioEventKind::StopMusic, .releaseData = false}}));
    EXPECT_EQ(audio->musicState(), MusicState::Stopped);

    audio->clearEvents();
    SoundManager::getInstance().playGameBgMusic(1);
    // The stop is sent even though the music already stands still: a change of number goes through
    // stop first.
    EXPECT_EQ(kinds(),
              (std::vector<AudioEventKind>{AudioEventKind::StopMusic, AudioEventKind::PlayMusic}));
    EXPECT_EQ(audio->currentTrack(), bgm());
}

TEST_F(SoundManagerTest, ButtonClickSoundsOnlyWithTheSwitchOn) {
    SoundManager::getInstance().playBtnClickAudio();
    // Filtering by kind leaves out the two volume events. The id is 1 because this is the first
    // effect played on a fresh engine.
    EXPECT_EQ(audio->eventsOfKind(AudioEventKind::PlayEffect),
              (std::vector<AudioEvent>{{.kind = AudioEventKind::PlayEffect,
                                        .path = contentPath("music/anniu_1.mp3"),
                                        .loop = false,
                                        .pitch = 1.0f,
                                        .pan = 0.0f,
                                        .gain = 1.0f,
                                        .effectId = 1}}));

    // The one switch governs the click effect as well as the music.
    DataManager::getInstance().setIsMusic(false);
    audio->clearEvents();
    SoundManager::getInstance().playBtnClickAudio();
    EXPECT_TRUE(audio->events().empty());
}

TEST_F(SoundManagerTest, AnEffectPlaysItsRowsFileAndAMissingOneIsReportedOnce) {
    // The shot is there, the hit is not.
    writeContent(std::string("music/") + kSoundEffects[soundEffectIndex(SoundEffect::Shot)].file,
                 "not decoded by the recording engine");
    SoundManager& sound = SoundManager::getInstance();
    audio->clearEvents();
    for (int i = 0; i < 3; ++i) {
        sound.playEffect(SoundEffect::Shot);
        sound.playEffect(SoundEffect::Hit);
    }
    const std::vector<AudioEvent> plays = audio->eventsOfKind(AudioEventKind::PlayEffect);
    ASSERT_EQ(plays.size(), 3u);
    for (const AudioEvent& play : plays) {
        EXPECT_EQ(play.path, contentPath("music/sfx_shot.mp3"));
        EXPECT_EQ(play.gain, 1.0f);
        EXPECT_FALSE(play.loop);
    }
    EXPECT_EQ(countLines(eng::LogPriority::Error, "sfx_hit.mp3"), 1);

    // The music switch silences the effects as it does the click.
    DataManager::getInstance().setIsMusic(false);
    audio->clearEvents();
    sound.playEffect(SoundEffect::Shot);
    EXPECT_TRUE(audio->events().empty());
}

TEST_F(SoundManagerTest, AnEffectPlayedAgainAllocatesNothing) {
    writeContent("music/sfx_pellet.mp3", "not decoded");
    // The silent engine, as a headless match runs with: only the sound manager's own work counts.
    eng::setAudioEngine(nullptr);
    DataManager::getInstance();  // as in a match, the profile is loaded
    SoundManager& sound = SoundManager::getInstance();
    sound.preloadEffects();
    const std::size_t before = alloc_counter::allocationCount();
    for (int i = 0; i < 100; ++i)
        sound.playEffect(SoundEffect::PelletEaten);
    EXPECT_EQ(alloc_counter::allocationCount(), before);
}

TEST_F(SoundManagerTest, VolumesReachTheEngine) {
    SoundManager& sound = SoundManager::getInstance();
    sound.setEffectsVolume(0.25f);
    sound.setMusicVolume(0.75f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.75f);
    EXPECT_EQ(sound.getEffectsVolume(), 0.25f);
    EXPECT_EQ(sound.getMusicVolume(), 0.75f);
}

TEST_F(SoundManagerTest, PauseIsPassedOnWhateverTheState) {
    // No track has been started, and the request still reaches the engine.
    SoundManager::getInstance().pauseGameBgMusic();
    EXPECT_EQ(audio->eventsOfKind(AudioEventKind::PauseMusic).size(), 1u);
}

}  // namespace
}  // namespace vantorel
