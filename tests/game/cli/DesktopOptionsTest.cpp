// The program's desktop options: window or fullscreen, headless, and the parts of start-up the
// desktop shares with the headless run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "cli/CommandLine.h"
#include "cli/Program.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

using Args = std::vector<std::string>;

TEST(DesktopOptionsTest, WindowModeAndHeadlessAreFlags) {
    struct Case {
        Args args;
        std::optional<bool> fullscreen;
        bool headless;
    };
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"--fullscreen"}, true, false},
        {{"--windowed"}, false, false},
        {{"--fullscreen", "--seed", "4", "--fullscreen"}, true, false},
        {{"--headless", "--frames", "600"}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "nothing" : c.args.front());
        const ParsedCommandLine parsed = parseCommandLine(c.args);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
        EXPECT_EQ(parsed.options.headless, c.headless);
    }
    // Both at once is a mistake to point out, not one for the program to settle.
    for (const Args& both :
         {Args{"--fullscreen", "--windowed"}, Args{"--windowed", "--seed", "4", "--fullscreen"}})
        EXPECT_EQ(parseCommandLine(both).error,
                  "--windowed and --fullscreen cannot be used together");
    for (const char* flag : {"--fullscreen=yes", "--windowed=1", "--headless=true"}) {
        const std::string error = parseCommandLine({flag}).error;
        EXPECT_NE(error.find("takes no value"), std::string::npos) << flag << ": " << error;
    }
}

TEST(DesktopOptionsTest, TheUsageNamesTheWindowOptionsAndTheKeys) {
    const std::string usage = usageText("vantorel");
    for (const char* text : {"--windowed", "--fullscreen", "--headless", "WASD", "Space", "F12"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
}

class DesktopStartTest : public AppTest {};

TEST_F(DesktopStartTest, OnlyALineThatStartsTheGameIsLeftForARunner) {
    std::ostringstream out, err;
    EXPECT_EQ(answerWithoutGame(parseCommandLine({"--fullscreen", "--lang", "zh"}), out, err),
              std::nullopt);
    EXPECT_EQ(answerWithoutGame(parseCommandLine({"--version"}), out, err), 0);
    EXPECT_EQ(answerWithoutGame(parseCommandLine({"--windowed=no"}), out, err), 2);
    EXPECT_NE(err.str().find("--windowed"), std::string::npos);
    EXPECT_EQ(getStartedApplication(), nullptr) << "answering starts nothing";
}

TEST_F(DesktopStartTest, StartingAppliesTheProfileWhereScreenshotsGo) {
    const std::string profile = tmp_ / "desk-profile";
    LaunchOptions options;
    options.profileDir = profile;
    GameApplication* application = startGame(options);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application, getStartedApplication());
    // Screenshots go where the settings go.
    EXPECT_EQ(profileFolder(), profile);
}

TEST_F(DesktopStartTest, TheHeadlessRunTakesTheWindowOptionsAndIgnoresThem) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"--headless", "--fullscreen", "--frames", "3", "--seed", "2"}, out, err),
              0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 3u);
}

}  // namespace
}  // namespace vantorel::test
