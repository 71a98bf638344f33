#include "engine/backends/sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/audio/AudioTestSupport.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// The mixer plays in real time, so what it does on its own is checked by polling with a
// deadline far beyond what it needs.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A fresh engine on SDL's dummy driver for each test, which works without a sound card.
class SdlAudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = std::make_unique<SdlAudioEngine>();
        ASSERT_TRUE(sdl->isOpen());
        ASSERT_EQ(sdl->driverName(), "dummy");
    }
    void TearDown() override { sdl.reset(); }

    AudioEngine& audio() { return *sdl; }

    const std::string tone = test::audioFixture("tone.mp3");
    test::EnvOverride driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<SdlAudioEngine> sdl;
};

TEST_F(SdlAudioEngineTest, LoopingTrackPlaysPausesResumesAndStops) {
    audio().playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // The tone lasts about 0.3 s; twice that later a looping track is still going.
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().stopBackgroundMusic(false);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Resume is for a paused track, not a stopped one.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, TrackPlayedOnceEndsByItself) {
    audio().playBackgroundMusic(tone, false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(eventually([&] { return !audio().isBackgroundMusicPlaying(); }));
}

TEST_F(SdlAudioEngineTest, PlayAfterStoppingAPausedTrackIsNotLeftPaused) {
    audio().playBackgroundMusic(tone, true);
    audio().pauseBackgroundMusic();
    audio().stopBackgroundMusic(false);
    audio().playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

// The kept data is what plays again: the file is gone by the second play.
TEST_F(SdlAudioEngineTest, StopKeepingDataReplaysWithoutReadingTheFileAgain) {
    test::TempDir scratch;
    const std::string copy = scratch / "theme.mp3";
    std::filesystem::copy_file(tone, copy);

    audio().playBackgroundMusic(copy, true);
    audio().stopBackgroundMusic(false);
    std::filesystem::remove(copy);
    {
        test::StderrCapture err;
        audio().playBackgroundMusic(copy, true);
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        EXPECT_TRUE(err.lines().empty());
    }

    audio().stopBackgroundMusic(true);
    test::StderrCapture err;
    audio().playBackgroundMusic(copy, true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    const std::vector<std::string> lines = err.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(copy), std::string::npos) << lines[0];
}

TEST_F(SdlAudioEngineTest, EffectsPlayWithDistinctIdsUntilStopped) {
    audio().preloadEffect(tone);
    const int hardLeft = audio().playEffect(tone, true, 1.3f, -1.0f, 0.5f);
    const int hardRight = audio().playEffect(tone, true, 1.0f, 1.0f, 1.0f);
    const int once = audio().playEffect(tone);
    EXPECT_GE(hardLeft, 1);
    EXPECT_GT(hardRight, hardLeft);
    EXPECT_GT(once, hardRight);
    EXPECT_EQ(sdl->activeEffectCount(), 3);

    // The one-shot finishes by itself; the looping ones keep going.
    EXPECT_TRUE(eventually([&] { return sdl->activeEffectCount() == 2; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sdl->activeEffectCount(), 2);

    audio().setEffectsVolume(0.5f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.5f);
    audio().stopAllEffects();
    EXPECT_EQ(sdl->activeEffectCount(), 0);
}

TEST_F(SdlAudioEngineTest, ChannelsGrowForBusyMomentsButAreCapped) {
    constexpr int kCap = 64;
    std::vector<int> ids;
    for (int i = 0; i < kCap; ++i)
        ids.push_back(audio().playEffect(tone, true));
    for (int id : ids)
        EXPECT_GE(id, 1);
    EXPECT_EQ(sdl->activeEffectCount(), kCap);

    test::StderrCapture err;
    EXPECT_EQ(audio().playEffect(tone, true), -1);
    const std::vector<std::string> lines = err.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "W/audio: ")) << lines[0];
}

TEST_F(SdlAudioEngineTest, VolumesAreClamped) {
    audio().setBackgroundMusicVolume(1.7f);
    audio().setEffectsVolume(-0.2f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    audio().setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
}

// Each call with a file that can't be played writes one line naming it, with SDL's reason,
// and changes nothing: the track already playing goes on.
TEST_F(SdlAudioEngineTest, UnplayableFilesGiveOneErrorLineAndChangeNothing) {
    test::TempDir scratch;
    std::filesystem::create_directory(scratch / "folder.mp3");
    const std::string bad[] = {
        scratch / "missing.mp3",
        test::audioFixture("not-audio.mp3"),
        scratch / "folder.mp3",
    };
    using Call = std::function<void(AudioEngine&, const std::string&)>;
    const struct {
        const char* name;
        Call call;
    } calls[] = {
        {"music", [](AudioEngine& a, const std::string& p) { a.playBackgroundMusic(p, true); }},
        {"effect", [](AudioEngine& a, const std::string& p) { EXPECT_EQ(a.playEffect(p), -1); }},
        {"preload", [](AudioEngine& a, const std::string& p) { a.preloadEffect(p); }},
    };

    for (const auto& c : calls) {
        for (const std::string& path : bad) {
            SCOPED_TRACE(std::string(c.name) + " " + path);
            // A fresh engine each time: a broken effect is only reported the first time.
            sdl.reset();
            sdl = std::make_unique<SdlAudioEngine>();
            ASSERT_TRUE(sdl->isOpen());
            audio().playBackgroundMusic(tone, true);

            test::StderrCapture err;
            c.call(audio(), path);
            const std::vector<std::string> lines = err.lines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(startsWith(lines[0], "E/audio: ")) << lines[0];
            const std::string named = "\"" + path + "\": ";
            const std::size_t at = lines[0].find(named);
            ASSERT_NE(at, std::string::npos) << lines[0];
            EXPECT_GT(lines[0].size(), at + named.size()) << "no reason given: " << lines[0];
            EXPECT_TRUE(audio().isBackgroundMusicPlaying());
            EXPECT_EQ(sdl->activeEffectCount(), 0);
        }
    }
}

// Effects fire many times a second, so a broken one is reported once, not on every shot.
TEST_F(SdlAudioEngineTest, BrokenEffectIsReportedOnce) {
    const std::string notAudio = test::audioFixture("not-audio.mp3");
    test::StderrCapture err;
    audio().preloadEffect(notAudio);
    EXPECT_EQ(audio().playEffect(notAudio), -1);
    EXPECT_EQ(audio().playEffect(notAudio, true), -1);
    EXPECT_EQ(err.lines().size(), 1u);
}

TEST_F(SdlAudioEngineTest, SecondEngineStaysClosedAndLeavesTheFirstWorking) {
    audio().playBackgroundMusic(tone, true);
    {
        test::StderrCapture err;
        SdlAudioEngine second;
        EXPECT_FALSE(second.isOpen());
        EXPECT_EQ(second.driverName(), "");
        AudioEngine& other = second;
        other.playBackgroundMusic(tone, true);
        EXPECT_FALSE(other.isBackgroundMusicPlaying());
        EXPECT_EQ(other.playEffect(tone), -1);
        const std::vector<std::string> lines = err.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(startsWith(lines[0], "E/audio: ")) << lines[0];
    }
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_GE(audio().playEffect(tone), 1);
}

// Reads 16-bit samples from the disk driver's output; true once any is far from silence.
bool fileHasSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        if (sample > 4000 || sample < -4000)
            return true;
    }
    return false;
}

TEST(SdlAudioDeviceTest, FallsBackToDummyWhenTheDefaultDriverFails) {
    test::EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    test::StderrCapture err;
    {
        SdlAudioEngine audio;
        ASSERT_TRUE(audio.isOpen());
        EXPECT_EQ(audio.driverName(), "dummy");
        audio.playBackgroundMusic(test::audioFixture("tone.mp3"), true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    }
    const std::vector<std::string> lines = err.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "W/audio: ")) << lines[0];
    EXPECT_NE(lines[0].find("dummy"), std::string::npos) << lines[0];
}

// The disk driver writes the mix to a file: the decoded tone must show up there. Run after a
// fallback, it also shows the fallback doesn't stick to later opens.
TEST(SdlAudioDeviceTest, DecodedMp3ReachesTheOutput) {
    test::TempDir scratch;
    const std::string out = scratch / "mix.raw";
    {
        test::EnvOverride bogus("SDL_AUDIODRIVER", "no-such-driver");
        test::StderrCapture quiet;
        SdlAudioEngine fallback;
        ASSERT_EQ(fallback.driverName(), "dummy");
    }
    test::EnvOverride driver("SDL_AUDIODRIVER", "disk");
    test::EnvOverride file("SDL_DISKAUDIOFILE", out.c_str());
    test::StderrCapture quiet;  // SDL warns loudly that the disk driver is in use
    SdlAudioEngine audio;
    ASSERT_TRUE(audio.isOpen());
    ASSERT_EQ(audio.driverName(), "disk");

    AudioEngine& engine = audio;
    EXPECT_GE(engine.playEffect(test::audioFixture("tone.mp3")), 1);
    EXPECT_TRUE(eventually([&] { return fileHasSound(out); }));
}

}  // namespace
}  // namespace eng
