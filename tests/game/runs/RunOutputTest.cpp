// What a single-process run writes and where: every write error of --json, --record and the
// match lines fails the run with a line naming it, no output file can make the program wait
// for a reader, and autoplay's throwaway profile leaves nothing on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "cli/Program.h"
#include "tests/game/app/AppTestSupport.h"

namespace vantorel::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A short whole match (6,167 steps) of the bot.
const Args kOneMatch = {"--headless", "--autoplay", "--matches",   "1",
                        "--seed",     "2",          "--fire-mode", "1"};

Args with(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Standard output on a full disk: every write fails.
class FullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = ENOSPC;
        return 0;
    }
};

// `body` in a child process: its exit status, or -1 when it had not ended after `seconds`
// (it is killed then), so that a run that blocks fails the test instead of hanging it.
int exitStatusWithin(int seconds, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RunOutputTest : public AppTest {
  protected:
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RunOutputTest, EveryWriteErrorOfTheJsonTheRecordingAndTheMatchLinesFailsTheRun) {
    struct Case {
        const char* name;
        Args more;
        bool fullStdout;
        const char* says;
    };
    const Case cases[] = {
        {"--json",
         {"--json", "/dev/full"},
         false,
         "vantorel: /dev/full: could not be written completely (No space left on device)\n"},
        {"--record",
         {"--record", "/dev/full"},
         false,
         "vantorel: /dev/full: could not be written completely (No space left on device)\n"},
        {"standard output",
         {},
         true,
         "vantorel: the match lines could not be written to the standard output (No space left "
         "on device)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        out.str("");
        err.str("");
        FullBuffer full;
        std::ostream fullOut(&full);
        const int status = runProgram(with(kOneMatch, c.more), c.fullStdout ? fullOut : out, err);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.str(), c.says);
        if (!c.fullStdout) {
            EXPECT_EQ(out.str().rfind("match 1  seed 2  ", 0), 0u) << out.str();
        }
    }
}

// A FIFO nobody reads, as --json, --record or --replay, would block the open where Ctrl+C
// does not reach; it is refused at once instead.
TEST_F(RunOutputTest, AFifoAsAnyFileOfTheRunIsRefusedAtOnce) {
    const std::string fifo = tmp_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<Args, const char*> cases[] = {
        {with(kOneMatch, {"--json", fifo}), "cannot be written (a pipe that nobody reads)"},
        {with(kOneMatch, {"--record", fifo}), "cannot be written (a pipe that nobody reads)"},
        {{"--headless", "--replay", fifo}, "not a regular file"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args[args.size() - 2]);
        const std::string messages = tmp_ / "messages";
        const int status = exitStatusWithin(20, [&, &args = args] {
            std::ostringstream childOut;
            std::ofstream childErr(messages);
            return runProgram(args, childOut, childErr);
        });
        EXPECT_EQ(status, 1) << "-1: still blocked after 20 s";
        const std::string said = eng::test::readFile(messages).value_or("");
        EXPECT_NE(said.find(fifo + ": " + says), std::string::npos) << said;
    }
}

// Autoplay without --profile keeps its profile in memory: no folder is made, the player's
// profile is not touched, and folders that killed runs of older versions left behind in the
// temporary directory go once nothing has written to them for an hour. Folders of anything
// else, and recent ones, stay.
TEST_F(RunOutputTest, AutoplayLeavesNothingOnDiskAndSweepsStaleRunFolders) {
    const std::string temporary = tmp_ / "tmp";
    const std::string player = tmp_ / "player";
    fs::create_directories(temporary);
    eng::test::ScopedEnv tmpdir("TMPDIR", temporary.c_str());
    eng::test::ScopedEnv profile("VANTOREL_PROFILE_DIR", player.c_str());
    const auto makeRunFolder = [&](const std::string& name, const char* file, long ageSeconds) {
        const std::string folder = temporary + "/" + name;
        fs::create_directories(folder);
        eng::test::writeFile(folder + "/" + file, "{}");
        const timeval then[2] = {{std::time(nullptr) - ageSeconds, 0},
                                 {std::time(nullptr) - ageSeconds, 0}};
        ::utimes((folder + "/" + file).c_str(), then);
        ::utimes(folder.c_str(), then);
    };
    makeRunFolder("vantorel-run-Aa1Bb2", "settings.json", 2 * 3600);      // stale: goes
    makeRunFolder("vantorel-run-Cc3Dd4", "settings.json.tmp-1-0", 7200);  // stale: goes
    makeRunFolder("vantorel-run-Ee5Ff6", "settings.json", 60);            // recent: stays
    makeRunFolder("vantorel-run-Gg7Hh8", "notes.txt", 2 * 3600);          // not a run's: stays
    makeRunFolder("vantorel-run-toolong", "settings.json", 2 * 3600);     // not mkdtemp's: stays

    EXPECT_EQ(runProgram(kOneMatch, out, err), 0) << err.str();
    EXPECT_EQ(out.str().rfind("match 1  seed 2  ", 0), 0u) << out.str();
    EXPECT_TRUE(eng::SettingsStore::getInstance().isInMemory());

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"vantorel-run-Ee5Ff6", "vantorel-run-Gg7Hh8",
                                              "vantorel-run-toolong"}));
    EXPECT_FALSE(fs::exists(player));
}

// The kills a match line prints are the kills the match added to the profile. From this
// profile an arrow of the player's kills in the very step the second match ends; the line
// once counted that kill, which the profile (recorded at the end) never got.
TEST_F(RunOutputTest, TheMatchLinesCountTheKillsTheProfileRecords) {
    const std::string folder = tmp_ / "veteran";
    fs::create_directories(folder);
    eng::test::writeFile(
        folder + "/settings.json",
        R"({"daoju_num_2":0,"daoju_num_1":1,"playTimes":716,"bestScore":32630,)"
        R"("totalKillNum":30660,"survivalTime":600,"bestKillNum":481,"bestRank":1})");
    ASSERT_EQ(runProgram({"--headless", "--autoplay", "--matches", "2", "--seed", "389001",
                          "--profile", folder},
                         out, err),
              0)
        << err.str();
    int printed = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("  kills ");
        ASSERT_NE(at, std::string::npos) << line;
        printed += std::stoi(line.substr(at + 8));
    }
    resetGameSingletons();
    eng::SettingsStore stored(folder + "/settings.json");
    EXPECT_EQ(stored.getIntegerForKey("playTimes", 0), 718);
    EXPECT_EQ(stored.getIntegerForKey("totalKillNum", 0) - 30660, printed) << out.str();
}

}  // namespace
}  // namespace vantorel::test
