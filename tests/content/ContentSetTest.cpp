// The content the build makes, checked against every file name the game asks for: each must be
// found through the search paths start-up sets and must load with the engine, in both
// languages. And the generator must make the same bytes every time it runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/animation/Bone.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/tilemap/TiledMap.h"
#include "tables/GiftPackTable.h"
#include "tables/PropTable.h"
#include "tables/SkinTable.h"
#include "tables/SoundEffectTable.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/audio/AudioTestSupport.h"

// Builds a list of content names, then for English and for Chinese sets up the search paths,
// resolves each name and loads it with the engine class that handles its kind. Problems are
// gathered with the log lines they caused and reported together, so one run shows the full damage.
// The caches, file lookup and log sink are shared engine state, so the paths must be set before
// the first load and the caches dropped on a change of language. The generator tests instead run
// the built program as a child process and judge it by its exit code, its stderr and the files it
// leaves.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Chooses the branch of loadProblem that checks a name. A new kind needs its own case there, or
// its entries fail as "unknown kind".
enum class Kind { Picture, Atlas, Animation, Particle, Map, Table, Sound };

// For an Animation the name carries no extension, because Armature::create takes it bare; fileOf
// adds the extension where a real file name is needed. Other kinds hold the file name itself.
struct ContentName {
    Kind kind;
    std::string name;
};

// Every content file the game names, written the way the game asks for it.
std::vector<ContentName> gameContent() {
    std::vector<ContentName> list;
    auto add = [&](Kind kind, std::initializer_list<const char*> names) {
        for (const char* name : names)
            list.push_back({kind, name});
    };
    auto numbered = [&](Kind kind, const char* pattern, int first, int last) {
        for (int i = first; i <= last; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, i);
            list.push_back({kind, name});
        }
    };

    // Loaded at start-up, and the animations built on them.
    for (const vantorel::SkinRow& skin : vantorel::kSkins)
        numbered(Kind::Atlas, "Archer%02d0.plist", skin.id, skin.id);
    add(Kind::Atlas, {"effect0.plist", "zidantexiao0.plist", "xiaoguo0.plist"});
    for (const vantorel::SkinRow& skin : vantorel::kSkins)
        numbered(Kind::Animation, "Archer%02d", skin.id, skin.id);
    add(Kind::Animation, {"zidantexiao", "effect"});

    // The battle.
    numbered(Kind::Picture, "img/%dxue.png", 1, 12);
    numbered(Kind::Picture, "%dxue.png", 1, 12);
    add(Kind::Picture, {"img/archer01_022.png", "img/jingyan.png", "img/xue.png",
                        "map/fangkuai.png", "img/run_move_panel.png", "img/run_move_point.png"});
    numbered(Kind::Picture, "prop/propicon_%d.png", 0, vantorel::kPropCount - 1);
    add(Kind::Map, {"map/map.tmx"});

    // Effects, sounds and tables.
    add(Kind::Particle, {"lizi_9.plist", "lizi_21.plist", "lizi_24.plist"});
    add(Kind::Sound, {"bgm.mp3", "anniu_1.mp3"});
    for (const vantorel::SoundEffectRow& row : vantorel::kSoundEffects)
        list.push_back({Kind::Sound, row.file});
    add(Kind::Table, {"FigureData.json", "BulletData.json", "PlayerName.json"});

    // The screens.
    add(Kind::Picture, {"kaishi.png", "wuxianhuoli.png", "ziliao.png", "HELP.png", "shop.png",
                        "shezhi.png", "music_2.png", "mngzi.png", "yxsousuo.png"});
    for (int n : {2, 4, 5, 7, 8, 10, 14, 15, 19, 20, 21, 23, 28, 32, 33, 34, 35})
        list.push_back({Kind::Picture, "shengli_" + std::to_string(n) + ".png"});
    for (const vantorel::SkinRow& skin : vantorel::kSkins) {
        numbered(Kind::Picture, "skin_%d.png", skin.id, skin.id);
        numbered(Kind::Picture, "skinName_%d.png", skin.id, skin.id);
    }
    add(Kind::Picture, {"shangdi.png", "shangdi1.png", "libaotu_03.png"});
    for (const vantorel::GiftPackRow& pack : vantorel::kGiftPacks)
        numbered(Kind::Picture, "gift_%d.png", pack.id, pack.id);
    numbered(Kind::Picture, "propName_%d.png", 0, vantorel::kPropCount - 1);
    return list;
}

// The animation numbers the game plays, so a description with too few animations fails here
// rather than in a match: 19 archer animations and the weapon bone "throw" with its three
// weapons, the effects up to level-up (4), and one arrow animation per "actiontype".
struct AnimationNeeds {
    // A minimum, not an exact count: an armature with more animations passes.
    int animations;
    // Null means no bone is checked, and boneDisplays is then ignored.
    const char* bone = nullptr;
    int boneDisplays = 0;
};

class ContentSetTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before the first texture load, since the pictures are decoded through it.
        eng::installSdlImageDecoder();
        eng::clearReportedContentErrors();
        // The sink keeps each line as "tag: text" in log_, so that a failed load can be reported
        // with what the engine said about it.
        eng::setLogSink([this](eng::LogPriority, std::string_view tag, std::string_view text) {
            log_.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does; a
        // later log call would otherwise write into a destroyed log_.
        eng::setLogSink(nullptr);
        EngineTest::TearDown();
    }

    // Without this, a name loaded for one language could be answered from memory in the next, and
    // the second language's file would go unchecked.
    static void resetCaches() {
        eng::AnimationRegistry::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
    }

    // As start-up sets them for the device's language.
    static void useLanguage(const std::string& language) {
        resetCaches();
        // A fresh instance starts without the previous language's root and paths; both are set
        // again below before anything is looked up.
        eng::FileUtils::destroyInstance();
        eng::clearReportedContentErrors();
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setContentRoot(VANTOREL_CONTENT_DIR);
        // These folders serve both languages. Just one of "data" and "data_zh" is added, so a bare
        // name such as BulletData.json leads to the table of the language under test.
        std::vector<std::string> paths = {"music", "img", "figure", "ui", "effect", "prop"};
        if (language == "zh")
            paths.insert(paths.end(), {"img_zh", "data_zh"});
        else
            paths.insert(paths.end(), {"data", "img_en"});
        files.setSearchPaths(paths);
    }

    static std::string fileOf(const ContentName& c) {
        return c.kind == Kind::Animation ? c.name + ".ExportJson" : c.name;
    }

    // The arrow animations the bullet table of this language asks for.
    static int arrowAnimationsNeeded() {
        // The result depends on the search paths in force, so useLanguage must have run first.
        auto text = eng::FileUtils::getInstance().getStringFromFile("BulletData.json");
        rapidjson::Document doc;
        // The order of the tests matters: text is checked before it is dereferenced, and the
        // document is known to be an object before its members are asked for.
        if (!text || doc.Parse(text->c_str()).HasParseError() || !doc.IsObject() ||
            !doc.HasMember("bullets") || !doc["bullets"].IsArray())
            return 1;  // the table's own check reports it
        int highest = 0;
        // Entries that are not objects or lack an integer "actiontype" are passed over and do not
        // raise the result.
        for (const auto& bullet : doc["bullets"].GetArray())
            if (bullet.IsObject() && bullet.HasMember("actiontype") && bullet["actiontype"].IsInt())
                highest = std::max(highest, bullet["actiontype"].GetInt());
        // Animations are numbered from zero, so action types 0, 2 and 1 need three animations. An
        // empty list still needs one.
        return highest + 1;
    }

    // Names starting with "Archer" share one set of needs. A name that matches neither test, here
    // "effect", is held to the count taken from the bullet table, so its need can differ between
    // languages.
    static AnimationNeeds needsOf(const std::string& animation) {
        if (animation.rfind("Archer", 0) == 0)
            return {19, "throw", 3};
        if (animation == "zidantexiao")
            return {5};
        return {arrowAnimationsNeeded()};
    }

    // Empty when the content loads; otherwise what is wrong.
    std::string loadProblem(const ContentName& c, eng::SdlAudioEngine& audio) {
        switch (c.kind) {
            case Kind::Picture:
                return eng::TextureCache::getInstance().getTexture(c.name) ? "" : "does not decode";
            case Kind::Atlas:
                return eng::SpriteFrameCache::getInstance().addAtlas(c.name) ? "" : "does not load";
            case Kind::Animation: {
                // The description is registered under its full file name first, then the armature
                // is made from the bare name. Keeping the steps apart tells a file that can't be
                // read from one that yields no armature.
                if (!eng::AnimationRegistry::getInstance().addDescription(fileOf(c)))
                    return "does not load";
                eng::RefPtr<eng::Armature> armature = eng::Armature::create(c.name);
                if (!armature)
                    return "makes no armature";
                AnimationNeeds needs = needsOf(c.name);
                // With 18 animations where 19 are needed, the message reads "has 18 animations,
                // the game plays 19".
                if (armature->getAnimationCount() < needs.animations)
                    return "has " + std::to_string(armature->getAnimationCount()) +
                           " animations, the game plays " + std::to_string(needs.animations);
                if (needs.bone) {
                    // A missing bone and one with too few displays give the same message, and the
                    // null test must come first.
                    eng::Bone* bone = armature->getBone(needs.bone);
                    if (!bone || bone->getDisplayCount() < needs.boneDisplays)
                        return std::string("lacks bone \"") + needs.bone + "\" with " +
                               std::to_string(needs.boneDisplays) + " displays";
                }
                return "";
            }
            case Kind::Particle: {
                eng::RefPtr<eng::ParticleEmitter> effect = eng::ParticleEmitter::create(c.name);
                if (!effect)
                    return "does not load";
                // The screens never restart these, so they must still be going long after.
                for (int frame = 0; frame < 60 * 20; ++frame)
                    effect->update(1.0f / 60.0f);
                // Both conditions are needed: an emitter may still count as active while no
                // particle is alive. The loop above has run 1200 steps of 1/60 s, which is 20 s.
                if (!effect->isActive() || effect->getActiveCount() == 0)
                    return "has stopped after 20 s";
                return "";
            }
            case Kind::Map:
                return eng::TiledMap::create(c.name) ? "" : "does not load";
            case Kind::Table: {
                auto text = eng::FileUtils::getInstance().getStringFromFile(c.name);
                rapidjson::Document doc;
                // A table that can't be read at all is also reported as "is not JSON".
                if (!text || doc.Parse(text->c_str()).HasParseError())
                    return "is not JSON";
                // MemberCount may be called on an object only, so the type test guards it. An
                // empty object counts as a failure too.
                if (!doc.IsObject() || doc.MemberCount() == 0)
                    return "is not a table";
                return "";
            }
            case Kind::Sound: {
                // Music and effects go through different engine calls, so the one music track is
                // picked out by name.
                if (c.name == "bgm.mp3") {
                    audio.playBackgroundMusicNamed(c.name, true);
                    // Read before the stop below, which would make the answer false.
                    bool playing = audio.isBackgroundMusicPlaying();
                    audio.stopBackgroundMusic(true);
                    return playing ? "" : "does not play as music";
                }
                audio.preloadEffectNamed(c.name);
                // A play id of 1 or more counts as success.
                return audio.playEffectNamed(c.name) >= 1 ? "" : "does not play as an effect";
            }
        }
        return "unknown kind";
    }

    void expectEveryNameLoads(const std::string& language) {
        useLanguage(language);
        // SDL reads this variable when audio is opened, so it has to be set before the engine is
        // constructed. The dummy driver lets the test run on a machine with no sound device.
        eng::test::EnvOverride driver{"SDL_AUDIODRIVER", "dummy"};
        eng::SdlAudioEngine audio;
        ASSERT_TRUE(audio.isOpen());
        std::vector<std::string> failures;
        const std::vector<ContentName> content = gameContent();
        for (const ContentName& c : content) {
            const std::string file = fileOf(c);
            // An unresolved name is recorded as missing and not loaded, which keeps a lost file
            // apart from a damaged one.
            if (eng::FileUtils::getInstance().fullPathForFilename(file).empty()) {
                failures.push_back(file + ": missing");
                continue;
            }
            // Cleared per entry, so the lines attached to a failure come from that entry alone.
            log_.clear();
            std::string problem = loadProblem(c, audio);
            // Lines logged by an entry that still loads are dropped and do not fail the test.
            if (problem.empty())
                continue;
            for (const std::string& line : log_)
                problem += "\n      " + line;
            failures.push_back(file + ": " + problem);
        }
        std::string report;
        for (const std::string& f : failures)
            report += "\n  " + f;
        EXPECT_TRUE(failures.empty()) << failures.size() << " of " << content.size()
                                      << " content names fail in \"" << language << "\":" << report;
    }

    std::vector<std::string> log_;
};

TEST_F(ContentSetTest, EveryNameTheGameUsesLoadsInEnglish) {
    expectEveryNameLoads("en");
}

TEST_F(ContentSetTest, EveryNameTheGameUsesLoadsInChinese) {
    expectEveryNameLoads("zh");
}

// --- The generator -------------------------------------------------------------------------

const std::string kGenerator = VANTOREL_CONTENT_DIR "/../vantorel_content_gen";

struct GeneratorRun {
    // Stays -1 when the program could not be started or was ended by a signal, so it can't be
    // mistaken for an exit code of 0 or 1.
    int exitCode = -1;
    std::string errors;  // what it wrote to stderr
};

// Runs the generator with its output to a file, and `environment` as its whole environment
// (null: ours).
GeneratorRun runGenerator(const std::string& folder, char* const* environment = nullptr) {
    eng::test::TempDir logs;
    const std::string errPath = logs / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = kGenerator, target = folder;
    char* argv[] = {program.data(), target.data(), nullptr};
    pid_t pid = 0;
    GeneratorRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv,
                    environment ? environment : environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream err(errPath);
    run.errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// Maps each file's path relative to root to its bytes, so two trees in different places can be
// compared. Folders themselves are not recorded, an empty file is kept as an empty string, and a
// root that does not exist makes the iterator throw.
std::map<std::string, std::string> filesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // generic_string uses forward slashes, which lets callers look up keys such as
        // "music/bgm.mp3".
        files[fs::relative(entry.path(), root).generic_string()].assign(
            std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(ContentGeneratorTest, TwoRunsWriteTheSameBytes) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized generator needs minutes per run; the default build makes this check.
    GTEST_SKIP() << "generation is too slow under the sanitizers";
#endif
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    eng::test::TempDir scratch;
    const std::string first = scratch / "first", second = scratch / "second";
    // The runs share nothing, so they go side by side to halve the wait.
    GeneratorRun a, b;
    std::thread other([&] { b = runGenerator(second); });
    a = runGenerator(first);
    other.join();
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    ASSERT_EQ(b.exitCode, 0) << b.errors;

    std::map<std::string, std::string> one = filesUnder(first), two = filesUnder(second);
    EXPECT_TRUE(one.count("music/bgm.mp3") && one.count("effect/lizi_21.plist"))
        << "the generator wrote " << one.size() << " files";
    std::vector<std::string> differ;
    for (const auto& [path, bytes] : one) {
        auto it = two.find(path);
        if (it == two.end())
            differ.push_back(path + " (only in the first run)");
        else if (it->second != bytes)
            differ.push_back(path);
    }
    for (const auto& [path, bytes] : two)
        if (!one.count(path))
            differ.push_back(path + " (only in the second run)");
    std::string list;
    for (const std::string& d : differ)
        list += "\n  " + d;
    EXPECT_TRUE(differ.empty()) << differ.size() << " of " << one.size()
                                << " files differ:" << list;
}

// The samples an MP3 holds, from the frame count in its encoder's info frame (every frame of
// an MPEG-1 Layer III file is 1152 samples); 0 when it has none.
std::int64_t mp3Samples(const std::string& bytes) {
    std::size_t tag = bytes.find("Info");
    if (tag == std::string::npos || tag > 64)
        tag = bytes.find("Xing");
    if (tag == std::string::npos || tag > 64 || tag + 12 > bytes.size())
        return 0;
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    if ((word(tag + 4) & 1u) == 0)  // no frame count
        return 0;
    return static_cast<std::int64_t>(word(tag + 8)) * 1152;
}

TEST(ContentGeneratorTest, TheMusicRunsForMoreThanAMinute) {
    std::ifstream in(std::string(VANTOREL_CONTENT_DIR) + "/music/bgm.mp3", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    // The frame count includes the encoder's delay and padding, under two frames' worth.
    const double seconds = static_cast<double>(mp3Samples(bytes) - 2 * 1152) / 44100.0;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0) << "every build synthesises it: keep it short enough to be quick";
}

TEST(ContentGeneratorTest, APartThatCannotWriteFailsTheWholeRunAndSaysWhy) {
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    eng::test::TempDir scratch;
    // A file where the pictures' folder "ui" must go: the parts that draw into it fail.
    fs::create_directories(scratch / "out");
    std::ofstream(scratch / "out/ui") << "not a folder";
    GeneratorRun run = runGenerator(scratch / "out");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot create"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("the shop pictures failed"), std::string::npos) << run.errors;
}

TEST(ContentGeneratorTest, StopsNamingTheEncoderWhenLameIsMissing) {
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    eng::test::TempDir scratch;
    fs::create_directories(scratch / "empty-bin");
    // A PATH with nothing on it: the generator cannot find lame.
    std::string path = "PATH=" + (scratch / "empty-bin");
    char* environment[] = {path.data(), nullptr};
    GeneratorRun run = runGenerator(scratch / "out", environment);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("\"lame\" is not installed"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("tools/install-deps.sh"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(scratch / "out/music/bgm.mp3"));
}

}  // namespace
