/*
 * Checks the exact text logMessage writes to stderr, and that an installed sink receives the
 * messages instead. A helper points the process's stderr descriptor at a temporary file and puts
 * it back before the text is read. The tests therefore log first, call finish() and compare
 * everything that was written.
 */
#include "engine/platform/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace eng {
namespace {

// Collects what the process writes to stderr while it is alive.
class StderrCapture {
  public:
    StderrCapture() : path_(dir_ / "stderr.txt") {
        // Sends out text buffered earlier while descriptor 2 still leads to the old target, so it
        // does not end up in the file.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // Puts stderr back even when a failed ASSERT leaves the test before finish().
    ~StderrCapture() { restore(); }

    std::string finish() {
        restore();
        // The placeholder makes an unreadable file differ from any expected log text.
        return test::readFile(path_).value_or("<nothing>");
    }

  private:
    void restore() {
        // Makes a second call harmless: after finish() the destructor finds -1 and does nothing.
        if (saved_ < 0)
            return;
        // Buffered text has to reach the file before the descriptor is switched back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    // Must stay above path_, whose initialiser uses it: members are built in declaration order.
    test::TempDir dir_;
    std::string path_;
    int saved_ = -1;
};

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
        // A new capture per row, so the comparison sees one message alone.
        StderrCapture capture;
        logMessage(c.priority, "main", "wave %d of %s", 3, "boss");
        EXPECT_EQ(capture.finish(), c.expected);
    }
}

TEST(LogTest, LongTextIsNotCutAndATrailingNewlineIsNotDoubled) {
    const std::string longText(5000, 'x');
    StderrCapture capture;
    // The bar marks the end of the 5000 characters, so a cut-off message would lose it.
    logMessage(LogPriority::Info, "net", "%s|", longText.c_str());
    logMessage(LogPriority::Info, "net", "done\n");
    EXPECT_EQ(capture.finish(), "I/net: " + longText + "|\nI/net: done\n");
}

TEST(LogTest, SinkReceivesLinesInsteadOfStderrUntilCleared) {
    // Stays active around the sink, so a line that leaked to stderr would spoil the final
    // comparison.
    StderrCapture capture;
    {
        test::LogCapture sink;
        logMessage(LogPriority::Warn, "audio", "missing %s", "bgm.mp3");
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].priority, LogPriority::Warn);
        EXPECT_EQ(sink.lines[0].tag, "audio");
        // The sink gets the formatted text without the "W/audio: " prefix or a newline, as
        // priority and tag come separately.
        EXPECT_EQ(sink.lines[0].text, "missing bgm.mp3");
    }  // the capture clears the sink with nullptr
    logMessage(LogPriority::Error, "audio", "back on stderr");
    EXPECT_EQ(capture.finish(), "E/audio: back on stderr\n");
}

}  // namespace
}  // namespace eng
