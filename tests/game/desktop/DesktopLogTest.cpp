// What a player sees of the log on a desktop: warnings, errors and the desktop's news by default,
// everything with
// --verbose or VANTOREL_LOG=debug, errors alone with --quiet.
#include "desktop/DesktopLog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/StderrCapture.h"

namespace vantorel::test {
namespace {

using eng::LogPriority;

TEST(DesktopLogTest, TheOptionsWinOverTheEnvironmentWhichWinsOverTheDefault) {
    struct Case {
        bool verbose;
        bool quiet;
        const char* environment;
        LogLevel level;
    };
    const Case cases[] = {
        {false, false, nullptr, LogLevel::Normal},  {false, false, "", LogLevel::Normal},
        {false, false, "debug", LogLevel::Verbose}, {false, false, "error", LogLevel::Quiet},
        {false, false, "warn", LogLevel::Normal},   {false, false, "nonsense", LogLevel::Normal},
        {true, false, "error", LogLevel::Verbose},  {false, true, "debug", LogLevel::Quiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "(unset)");
        EXPECT_EQ(logLevelFor(c.verbose, c.quiet, c.environment), c.level);
    }
}

TEST(DesktopLogTest, TheSinkWritesTheLinesItsLevelShowsToStderr) {
    for (const auto& [level, expected] :
         {std::pair{LogLevel::Normal,
                    "I/desktop: screenshot saved: /tmp/a.png\n"
                    "W/audio: no device\nE/vantorel: 解析出现错误\n"
                    "vantorel: ui/a.plist:3:7: not a property list\n"},
          std::pair{LogLevel::Quiet,
                    "E/vantorel: 解析出现错误\nvantorel: ui/a.plist:3:7: not a property list\n"},
          std::pair{LogLevel::Verbose,
                    "D/main: vantorel_main\nI/render: ready\n"
                    "I/desktop: screenshot saved: /tmp/a.png\n"
                    "W/audio: no device\nE/vantorel: 解析出现错误\n"
                    "E/content: ui/a.plist:3:7: not a property list\n"}}) {
        installDesktopLog(level);
        eng::test::StderrCapture capture;
        eng::logMessage(LogPriority::Debug, "main", "vantorel_main");
        eng::logMessage(LogPriority::Info, "render", "ready");
        eng::logMessage(LogPriority::Info, "desktop", "screenshot saved: /tmp/a.png");
        eng::logMessage(LogPriority::Warn, "audio", "no device");
        eng::logMessage(LogPriority::Error, "vantorel", "解析出现错误");
        eng::logMessage(LogPriority::Error, "content", "ui/a.plist:3:7: not a property list");
        const std::string written = capture.text();
        eng::setLogSink(nullptr);
        EXPECT_EQ(written, expected);
    }
}

}  // namespace
}  // namespace vantorel::test
