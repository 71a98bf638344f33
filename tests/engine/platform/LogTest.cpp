#include "engine/platform/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/StderrCapture.h"

namespace eng {
namespace {

using test::StderrCapture;

TEST(LogTest, WritesOneFormattedLinePerMessageToStderr) {
    struct Case {
        LogPriority priority;
        const char* expected;
    };
    const Case cases[] = {
        {LogPriority::Verbose, "V/main: wave 3 of boss\n"},
        {LogPriority::Debug, "D/main: wave 3 of boss\n"},
        {LogPriority::Info, "I/main: wave 3 of boss\n"},
        {LogPriority::Warn, "W/main: wave 3 of boss\n"},
        {LogPriority::Error, "E/main: wave 3 of boss\n"},
    };
    for (const Case& c : cases) {
        StderrCapture capture;
        logMessage(c.priority, "main", "wave %d of %s", 3, "boss");
        EXPECT_EQ(capture.text(), c.expected);
    }
}

TEST(LogTest, LongTextIsNotCutAndATrailingNewlineIsNotDoubled) {
    const std::string longText(5000, 'x');
    StderrCapture capture;
    logMessage(LogPriority::Info, "net", "%s|", longText.c_str());
    logMessage(LogPriority::Info, "net", "done\n");
    EXPECT_EQ(capture.text(), "I/net: " + longText + "|\nI/net: done\n");
}

TEST(LogTest, SinkReceivesLinesInsteadOfStderrUntilCleared) {
    StderrCapture capture;
    {
        test::LogCapture sink;
        logMessage(LogPriority::Warn, "audio", "missing %s", "bgm.mp3");
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].priority, LogPriority::Warn);
        EXPECT_EQ(sink.lines[0].tag, "audio");
        EXPECT_EQ(sink.lines[0].text, "missing bgm.mp3");
    }  // the capture clears the sink with nullptr
    logMessage(LogPriority::Error, "audio", "back on stderr");
    EXPECT_EQ(capture.text(), "E/audio: back on stderr\n");
}

}  // namespace
}  // namespace eng
