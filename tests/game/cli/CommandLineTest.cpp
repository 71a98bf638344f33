#include "cli/CommandLine.h"
#include "cli/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, UnderstandsEveryOptionInBothSpellings) {
    const ParsedCommandLine parsed =
        parseCommandLine({"--lang", "zh", "--profile=/tmp/p", "--seed", "-12", "--frames=300",
                          "--help", "--renderer=gles"});
    ASSERT_EQ(parsed.error, "");
    const LaunchOptions& o = parsed.options;
    EXPECT_EQ(o.renderer, "gles");
    EXPECT_EQ(o.language, "zh");
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_EQ(o.seed, -12);
    EXPECT_EQ(o.frames, 300);
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.version);

    const ParsedCommandLine none = parseCommandLine({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.language || none.options.profileDir || none.options.seed ||
                 none.options.frames || none.options.help || none.options.version);
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    EXPECT_EQ(parseCommandLine({"--frames", "0"}).options.frames, 0);
}

TEST(CommandLineTest, UnderstandsTheWholeMatchOptions) {
    const LaunchOptions played =
        parseCommandLine({"--autoplay", "--matches", "3", "--fire-mode=2", "--json", "m.json",
                          "--jobs", "4", "--seed", "1"})
            .options;
    EXPECT_TRUE(played.autoplay);
    EXPECT_EQ(played.matches, 3);
    EXPECT_EQ(played.fireMode, 2);
    EXPECT_EQ(played.json, "m.json");
    EXPECT_EQ(played.jobs, 4);
    const LaunchOptions recorded = parseCommandLine({"--autoplay", "--record", "r.rec"}).options;
    EXPECT_EQ(recorded.record, "r.rec");
    const LaunchOptions replayed = parseCommandLine({"--replay=r.rec", "--draw-offscreen"}).options;
    EXPECT_EQ(replayed.replay, "r.rec");
    EXPECT_TRUE(replayed.drawOffscreen);
    EXPECT_EQ(parseCommandLine({"--record", "mine.rec"}).error, "") << "a player may record";
}

TEST(CommandLineTest, RejectsWhatItDoesNotUnderstand) {
    struct Case {
        Args args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"play"}, "play"},
        {{"--lang"}, "--lang"},
        {{"--lang="}, "--lang"},
        {{"--profile", ""}, "--profile"},
        {{"--seed", "abc"}, "abc"},
        {{"--seed", "12x"}, "12x"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--frames", "-1"}, "-1"},
        {{"--frames=1.5"}, "1.5"},
        {{"--frames"}, "--frames"},
        {{"--help=yes"}, "--help"},
        {{"--renderer", "vulkan"}, "vulkan"},
        {{"--autoplay", "--matches", "0"}, "--matches"},
        {{"--autoplay", "--fire-mode", "3"}, "--fire-mode"},
        {{"--autoplay", "--jobs", "x"}, "--jobs"},
        {{"--matches", "2"}, "--autoplay"},
        {{"--jobs", "2"}, "--autoplay"},
        {{"--autoplay", "--replay", "r.rec"}, "--replay"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record"},
        {{"--draw-offscreen"}, "--replay"},
        {{"--autoplay", "--jobs", "2", "--record", "a.rec"}, "--jobs"},
        {{"--replay", ""}, "--replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const std::string error = parseCommandLine(c.args).error;
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(CommandLineTest, TakesAbbreviationsAndTheEndOfOptionsAsGetoptDoes) {
    const ParsedCommandLine parsed =
        parseCommandLine({"--head", "--fu", "--la=zh_CN", "--see", "4", "--verb", "--"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.fullscreen, true);
    EXPECT_EQ(parsed.options.language, "zh_CN");
    EXPECT_EQ(parsed.options.seed, 4);
    EXPECT_TRUE(parsed.options.verbose);
    EXPECT_TRUE(parseCommandLine({"-h"}).options.help);
    EXPECT_TRUE(parseCommandLine({"--quiet"}).options.quiet);
    EXPECT_EQ(parseCommandLine({"--lang", "en"}).error, "");
    EXPECT_EQ(parseCommandLine({"--windowed", "--windowed"}).error, "") << "said twice is fine";
}

TEST(CommandLineTest, RefusesAmbiguityConflictsPlainArgumentsAndUnknownLanguages) {
    struct Case {
        Args args;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {{"--f"}, {"ambiguous", "--fullscreen", "--frames", "--fire-mode"}},
        {{"--windowed", "--fullscreen"}, {"--windowed", "--fullscreen"}},
        {{"--fullscreen", "--windowed"}, {"--windowed", "--fullscreen"}},
        {{"--verbose", "--quiet"}, {"--verbose", "--quiet"}},
        {{"play"}, {"unexpected argument 'play'"}},
        {{"--headless", "--", "--frames"}, {"unexpected argument '--frames'"}},
        {{"--lang", "xx"}, {"'xx'", "en", "zh"}},
        {{"-x"}, {"unknown option '-x'"}},
        {{"--head=1"}, {"'--headless' takes no value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const std::string error = parseCommandLine(c.args).error;
        for (const char* mention : c.mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
    // getopt keeps state between calls; a bad line leaves none for the next.
    EXPECT_EQ(parseCommandLine({"--seed", "3"}).options.seed, 3);
}

TEST(CommandLineTest, TheUsageNamesEveryOption) {
    const std::string usage = usageText("vantorel");
    for (const char* option : {"--help", "--version", "--lang", "--profile", "--seed", "--frames",
                               "--autoplay", "--matches", "--fire-mode", "--json", "--jobs",
                               "--record", "--replay", "--draw-offscreen", "--verbose", "--quiet",
                               "Ctrl+Q", "VANTOREL_CONTENT_DIR", "VANTOREL_LANG"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // How --jobs starts its workers is the program's own business.
    EXPECT_EQ(usage.find("--worker"), std::string::npos);
}

class ProgramTest : public AppTest {
  protected:
    int run(const Args& args) { return runProgram(args, out, err); }
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ProgramTest, HelpAndVersionAnswerWithoutStartingTheGame) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out.str(), usageText("vantorel"));
    EXPECT_EQ(err.str(), "");

    out.str("");
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.str(), std::string("vantorel ") + kProgramVersion + "\n");
    EXPECT_EQ(getStartedApplication(), nullptr);
    EXPECT_EQ(MainScene::getRootScene(), nullptr);
}

TEST_F(ProgramTest, WithoutContentItSaysWhereItLookedInOneLineAndExitsWithOne) {
    const std::string empty = tmp_ / "no-content";
    eng::test::ScopedEnv named("VANTOREL_CONTENT_DIR", empty.c_str());
    for (const Args& args : {Args{"--frames", "5"}, Args{"--autoplay"}}) {
        err.str("");
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(err.str(),
                  "vantorel: no game content in " + empty + " (named by VANTOREL_CONTENT_DIR)\n");
    }
    EXPECT_EQ(run({"--help"}), 0) << "help needs no content";
}

TEST_F(ProgramTest, ABadLineExitsWithTwoAndSaysWhy) {
    EXPECT_EQ(run({"--frames", "many"}), 2);
    EXPECT_NE(err.str().find("many"), std::string::npos);
    EXPECT_NE(err.str().find("--help"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(getStartedApplication(), nullptr);
}

TEST_F(ProgramTest, FramesRunTheGameHeadlessInTheChosenLanguageAndProfile) {
    const std::string profile = tmp_ / "chosen-profile";
    eng::test::ScopedEnv restoreProfile{"VANTOREL_PROFILE_DIR", nullptr};
    EXPECT_EQ(run({"--frames", "30", "--seed", "7", "--lang", "zh", "--profile", profile}), 0);
    EXPECT_EQ(err.str(), "");

    EXPECT_NE(getStartedApplication(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 30u);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), MainScene::getRootScene());
    EXPECT_EQ(shownLayers(), (std::vector<std::string>{"MainLayer", "GiftLayer"}));
    EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths().back(), "data_zh");
    ASSERT_NE(std::getenv("VANTOREL_PROFILE_DIR"), nullptr);
    EXPECT_EQ(std::string(std::getenv("VANTOREL_PROFILE_DIR")), profile);
    EXPECT_EQ(eng::SettingsStore::defaultFilePath(), profile + "/settings.json");
}

TEST_F(ProgramTest, TheSameSeedPlaysTheSameFrames) {
    auto drawAfter = [this](const Args& args) {
        resetGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        EXPECT_EQ(run(args), 0);
        return eng::randomFloat();
    };
    const float first = drawAfter({"--seed", "99", "--frames", "10"});
    EXPECT_EQ(drawAfter({"--seed", "99", "--frames", "10"}), first);
    EXPECT_NE(drawAfter({"--seed", "100", "--frames", "10"}), first);
}

TEST_F(ProgramTest, WithoutFramesItRunsInRealTimeUntilStopped) {
    std::atomic<bool> stop{true};  // already asked to stop: launches, then returns at once
    EXPECT_EQ(runProgram({"--seed", "1"}, out, err, &stop), 0);
    EXPECT_NE(MainScene::getRootScene(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 0u);
}

}  // namespace
}  // namespace vantorel::test
