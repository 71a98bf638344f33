// Every kind of content file, spoiled in the ways files get spoiled: missing, empty, cut short,
// a byte flipped, the wrong JSON or XML type, absurd numbers, deep nesting. The game must
// neither crash nor stay silent: a file it cannot use gets one line naming it (with line and
// column where the parser gives them), and what it can still use is used.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/tilemap/TiledMap.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/UIUtils.h"
#include "tests/engine/ContentFixture.h"

namespace {

namespace fs = std::filesystem;

enum class Syntax { Json, Xml, Binary };

struct ContentKind {
    const char* what;
    const char* file;  // as the game names it, under the content root
    Syntax syntax;
    std::function<void(const std::string& file)> load;
    const char* tag = "content";  // the log lines that report it
    // MP3 is a run of frames: the first half of one still plays.
    bool halfIsUsable = false;
    // The map's reader gives the line only.
    bool givesColumns = true;
};

std::string readContent(const std::string& name) {
    std::ifstream in(std::string(VANTOREL_CONTENT_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Variant {
    std::string label;
    std::optional<std::string> bytes;  // nothing: the file is missing
    bool unusable;                     // the file can't be used at all: exactly one line
};

std::vector<Variant> variantsOf(const std::string& original, Syntax syntax) {
    std::vector<Variant> variants = {
        {"missing", std::nullopt, true},
        {"empty", std::string(), true},
        {"cut in half", original.substr(0, original.size() / 2), true},
    };
    for (int i = 1; i <= 5; ++i) {
        std::string flipped = original;
        const std::size_t at = flipped.size() * static_cast<std::size_t>(i) / 6;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        variants.push_back({"byte " + std::to_string(at) + " flipped", flipped, false});
    }
    std::string absurd;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const bool digitRun =
            std::isdigit(static_cast<unsigned char>(original[i])) &&
            (i == 0 || !std::isdigit(static_cast<unsigned char>(original[i - 1])));
        if (digitRun && syntax != Syntax::Binary)
            absurd +=
                (i % 3 == 0) ? "99999999999999999999" : (i % 3 == 1 ? "-2147483648" : "1e308");
        if (!std::isdigit(static_cast<unsigned char>(original[i])) || syntax == Syntax::Binary)
            absurd += original[i];
    }
    if (syntax != Syntax::Binary)
        variants.push_back({"absurd numbers", absurd, false});
    switch (syntax) {
        case Syntax::Json:
            variants.push_back({"an array for an object", "[1, 2, 3]", true});
            variants.push_back({"a string for an object", "\"text\"", true});
            variants.push_back({"nested 100000 deep", std::string(100000, '['), true});
            break;
        case Syntax::Xml:
            variants.push_back({"not XML", "{\"json\": true}", true});
            variants.push_back({"nested 50000 deep",
                                [] {
                                    std::string deep = "<plist>";
                                    for (int i = 0; i < 50000; ++i)
                                        deep += "<array>";
                                    return deep;
                                }(),
                                true});
            break;
        case Syntax::Binary:
            variants.push_back({"text for a picture", "{\"json\": true}", true});
            break;
    }
    return variants;
}

class BadContentVariantsTest : public ContentTest {
  protected:
    // The whole content, so that what a file names (pictures, atlases) is there.
    void SetUp() override {
        ContentTest::SetUp();
        fs::copy(VANTOREL_CONTENT_DIR, root, fs::copy_options::recursive);
        eng::FileUtils::getInstance().setSearchPaths(
            {"data", "img", "ui", "figure", "effect", "music"});
    }
    void TearDown() override {
        eng::AnimationRegistry::destroyInstance();
        ContentTest::TearDown();
    }
};

TEST_F(BadContentVariantsTest, EveryKindOfFileFailsWithOneLineAndNoCrash) {
    const std::vector<ContentKind> kinds = {
        {"table", "data/FigureData.json", Syntax::Json,
         [](const std::string&) { vantorel::UIUtils::loadFigureDatas(); }},
        {"layout", "ui/PropNode.csb", Syntax::Json,
         [](const std::string& file) { eng::loadLayout(file); }},
        {"atlas", "effect/xiaoguo0.plist", Syntax::Xml,
         [](const std::string& file) { eng::SpriteFrameCache::getInstance().addAtlas(file); }},
        {"particles", "effect/lizi_9.plist", Syntax::Xml,
         [](const std::string& file) {
             if (auto emitter = eng::ParticleEmitter::create(file))
                 emitter->update(0.5f);
         }},
        {"animation", "effect/effect.ExportJson", Syntax::Json,
         [](const std::string&) {
             if (auto armature = eng::Armature::create("effect/effect")) {
                 armature->play(0);
                 armature->update(0.5f);
             }
         }},
        {"map", "map/map.tmx", Syntax::Xml,
         [](const std::string& file) { eng::TiledMap::create(file); }, "content", false, false},
        {"picture", "ui/1xue.png", Syntax::Binary,
         [](const std::string& file) { eng::TextureCache::getInstance().getTexture(file); }},
        // The button sound, played as the game plays it; a bad one leaves silence.
        {"sound", "music/anniu_1.mp3", Syntax::Binary,
         [](const std::string& file) {
             eng::SdlAudioEngine audio;
             audio.playEffectNamed(file);
         },
         "audio", true},
    };
    const std::regex located(R"(:\d+:\d+: )");
    for (const ContentKind& kind : kinds) {
        const std::string original = readContent(kind.file);
        ASSERT_FALSE(original.empty()) << kind.file;
        for (const Variant& variant : variantsOf(original, kind.syntax)) {
            SCOPED_TRACE(std::string(kind.what) + " " + kind.file + ", " + variant.label);
            if (variant.bytes)
                writeFile(kind.file, *variant.bytes);
            else
                fs::remove(root / kind.file);
            eng::clearReportedContentErrors();
            eng::AnimationRegistry::destroyInstance();
            eng::SpriteFrameCache::destroyInstance();
            eng::TextureCache::destroyInstance();
            logLines.clear();

            kind.load(kind.file);

            std::vector<std::string> content;
            for (const std::string& line : logLines)
                if (line.rfind(std::string(kind.tag) + ": ", 0) == 0)
                    content.push_back(line);
            // A spoiled file may still be partly usable and name other files that are then
            // missing (a picture whose name lost a letter); those lines name those files.
            if (variant.unusable && !(kind.halfIsUsable && variant.label == "cut in half")) {
                ASSERT_EQ(content.size(), 1u) << ::testing::PrintToString(logLines);
                EXPECT_NE(content[0].find(fs::path(kind.file).filename().string()),
                          std::string::npos)
                    << content[0];
                const bool parseError = variant.label == "cut in half" &&
                                        kind.syntax != Syntax::Binary && kind.givesColumns;
                if (parseError) {
                    EXPECT_TRUE(std::regex_search(content[0], located)) << content[0];
                }
            }
        }
        writeFile(kind.file, original);
    }
}

}  // namespace
