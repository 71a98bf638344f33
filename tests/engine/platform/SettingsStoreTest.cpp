#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "tests/engine/platform/SettingsStoreFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST_F(SettingsStoreTest, AbsentKeysAndKeysOfAnotherTypeGiveTheDefault) {
    test::writeFile(path(), R"({"flag": 1, "count": true, "big": 5000000000, "ratio": 1.5,
                               "name": "x", "list": [1], "on": false, "neg": -3})");
    test::LogCapture log;
    SettingsStore store(path());
    for (const char* key : {"flag", "big", "ratio", "name", "list", "absent"}) {
        EXPECT_FALSE(store.getBoolForKey(key, false)) << key;
        EXPECT_TRUE(store.getBoolForKey(key, true)) << key;
    }
    for (const char* key : {"count", "big", "ratio", "name", "list", "absent"}) {
        EXPECT_EQ(store.getIntegerForKey(key, 7), 7) << key;
    }
    EXPECT_FALSE(store.getBoolForKey("on", true));
    EXPECT_EQ(store.getIntegerForKey("neg", 7), -3);

    // Setting a key to the other type replaces it.
    store.setBoolForKey("flag", true);
    EXPECT_TRUE(store.getBoolForKey("flag", false));
    EXPECT_EQ(store.getIntegerForKey("flag", 9), 9);
    store.setIntegerForKey("on", 4);
    EXPECT_EQ(store.getIntegerForKey("on", 0), 4);
    EXPECT_TRUE(store.getBoolForKey("on", true));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndOtherEntriesAreKept) {
    const std::string nested = tmp_ / "a/b/c/settings.json";  // folders don't exist yet
    test::LogCapture log;
    SettingsStore earlier(nested);  // made before the file exists; reads it at first use
    {
        SettingsStore store(nested);
        store.setBoolForKey("musicOn", false);
        store.setBoolForKey("hints", true);
        store.setIntegerForKey("bestScore", 1200);
        store.setIntegerForKey("low", INT_MIN);
        store.setIntegerForKey("high", INT_MAX);
        store.setIntegerForKey("bestScore", 1300);
    }
    SettingsStore reopened(nested);
    for (SettingsStore* store : {&reopened, &earlier}) {
        EXPECT_FALSE(store->getBoolForKey("musicOn", true));
        EXPECT_TRUE(store->getBoolForKey("hints", false));
        EXPECT_EQ(store->getIntegerForKey("bestScore", 0), 1300);
        EXPECT_EQ(store->getIntegerForKey("low", 0), INT_MIN);
        EXPECT_EQ(store->getIntegerForKey("high", 0), INT_MAX);
    }

    // Entries this game doesn't know (say, from a newer version) are written back untouched.
    test::writeFile(path(), R"({"nickname": "Rin", "ratio": 0.25, "level": 3})");
    {
        SettingsStore store(path());
        store.setIntegerForKey("level", 4);
    }
    rapidjson::Document doc;
    doc.Parse(test::readFile(path()).value().c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["nickname"].GetString(), "Rin");
    EXPECT_EQ(doc["ratio"].GetDouble(), 0.25);
    EXPECT_EQ(doc["level"].GetInt(), 4);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideKeptAndReportedOnce) {
    // The last two nest deep enough to overflow the stack of a reader that recurses per level.
    std::string deepObject;
    for (int i = 0; i < 200000; ++i)
        deepObject += "{\"a\":";
    const std::string garbage[] = {
        R"({"score": 12)",
        std::string("\0\xff\xfe binary", 10),
        "[1, 2, 3]",
        "42",
        "",
        R"({"score": 12} trailing)",
        std::string(200000, '['),
        deepObject,
    };
    for (const std::string& bytes : garbage) {
        test::TempDir tmp;
        const std::string file = tmp / "settings.json";
        test::writeFile(file, bytes);
        test::LogCapture log;
        {
            SettingsStore store(file);
            EXPECT_EQ(store.getIntegerForKey("score", 7), 7);
            EXPECT_TRUE(store.getBoolForKey("musicOn", true));
            EXPECT_FALSE(fs::exists(file));

            const auto moved = test::filesStartingWith(tmp.path(), "settings.json.corrupt-");
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(test::readFile(tmp / moved[0]), bytes);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(reportsAbout(log, file), 1);
            EXPECT_NE(log.lines[0].text.find(tmp / moved[0]), std::string::npos);

            // The game goes on: new values are saved and the copy stays.
            store.setIntegerForKey("score", 20);
            EXPECT_EQ(test::readFile(tmp / moved[0]), bytes);
        }
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.getIntegerForKey("score", 7), 20);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
    test::LogCapture log;
    for (const std::string bytes : {"first broken {", "second broken {", "third broken {"}) {
        test::writeFile(path(), bytes);
        SettingsStore store(path());
        EXPECT_EQ(store.getIntegerForKey("score", 7), 7);
    }
    const auto moved = test::filesStartingWith(folder(), "settings.json.corrupt-");
    ASSERT_EQ(moved.size(), 3u);
    std::vector<std::string> contents;
    for (const std::string& name : moved)
        contents.push_back(test::readFile(folder() + '/' + name).value());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"first broken {", "second broken {", "third broken {"}));
    EXPECT_EQ(reportsAbout(log, path()), 3);
}

TEST_F(SettingsStoreTest, OnlyOldLeftoverTemporariesAreCleanedAndNoneAreRead) {
    test::writeFile(path(), R"({"score": 5})");
    const std::string stale = path() + ".tmp-stale1";
    const std::string fresh = path() + ".tmp-fresh1";  // another copy of the game, mid-write
    test::writeFile(stale, R"({"score": 99})");
    test::writeFile(fresh, R"({"score": 98})");
    const timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), anHourAgo, 0), 0);

    SettingsStore store(path());
    EXPECT_EQ(store.getIntegerForKey("score", 0), 5);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
}

// Two writes fail the same way: the value stays in memory, the file on disk is untouched, no
// temporary is left behind and there is one report. Once the cause is gone, setting the same
// value again must reach the disk.
class SettingsWriteFailureTest : public SettingsStoreTest {
  protected:
    void expectFailedWritesAreContained(const std::string& file, int expectedError,
                                        const std::function<void()>& breakIt,
                                        const std::function<void()>& mendIt) {
        const std::string before = test::readFile(file).value_or("<missing>");
        test::LogCapture log;
        SettingsStore store(file);
        ASSERT_EQ(store.getIntegerForKey("score", -1), before == "<missing>" ? -1 : 1);

        breakIt();
        store.setIntegerForKey("score", 2);
        store.setIntegerForKey("score", 3);
        mendIt();  // before any check, so that a failing check can still print

        EXPECT_EQ(store.getIntegerForKey("score", -1), 3);
        EXPECT_EQ(test::readFile(file).value_or("<missing>"), before);
        EXPECT_TRUE(
            test::filesStartingWith(fs::path(file).parent_path(), "settings.json.tmp-").empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(reportsAbout(log, file), 1);
        EXPECT_NE(log.lines[0].text.find(std::strerror(expectedError)), std::string::npos)
            << log.lines[0].text;

        store.setIntegerForKey("score", 3);
        EXPECT_EQ(SettingsStore(file).getIntegerForKey("score", -1), 3);
        EXPECT_EQ(log.lines.size(), 1u);
    }

    void writeOldFile() { SettingsStore(path()).setIntegerForKey("score", 1); }
};

TEST_F(SettingsWriteFailureTest, ReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders anyway";
    writeOldFile();
    expectFailedWritesAreContained(
        path(), EACCES, [&] { ::chmod(folder().c_str(), 0500); },
        [&] { ::chmod(folder().c_str(), 0700); });
}

// The file size limit cuts the temporary short the way a full disk does, and works as root.
TEST_F(SettingsWriteFailureTest, WriteCutShort) {
    writeOldFile();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = SIG_DFL;
    expectFailedWritesAreContained(
        path(), EFBIG,
        [&] {
            savedHandler = ::signal(SIGXFSZ, SIG_IGN);
            rlimit tight = saved;
            tight.rlim_cur = 4;
            ::setrlimit(RLIMIT_FSIZE, &tight);
        },
        [&] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::signal(SIGXFSZ, savedHandler);
        });
}

TEST_F(SettingsWriteFailureTest, FolderCannotBeCreated) {
    const std::string blocker = tmp_ / "blocked";
    test::writeFile(blocker, "a file where the profile folder should be");
    const std::string file = blocker + "/settings.json";
    expectFailedWritesAreContained(
        file, ENOTDIR, [] {}, [&] { fs::remove(blocker); });
}

// A child rewrites the store as fast as it can and is killed at a random moment, again and
// again. After every kill the file must parse and hold a state the child really wrote.
// The child sets, for step i: a = i, then b = 2i, then odd = i % 2, one write each, and then
// acknowledges step i through a pipe; the file's a is the last acknowledged step or the one in
// flight. The kill comes after one to three acknowledged steps and then at a random moment
// within a step's time, so kills spread over every save and every call of a save rather than
// landing while the child starts. $VANTOREL_KILL_ROUNDS sets the number of kills (make
// crash-test runs 10,000).
TEST_F(SettingsStoreTest, SurvivesKillDuringWrites) {
    const char* roundsText = std::getenv("VANTOREL_KILL_ROUNDS");
    const int rounds = roundsText != nullptr ? std::atoi(roundsText) : 200;
    {
        SettingsStore store(path());
        store.setIntegerForKey("a", 0);
        store.setIntegerForKey("b", 0);
        store.setBoolForKey("odd", false);
    }
    const pid_t parent = ::getpid();
    const auto runChild = [&](int ackFd) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test run
        if (::getppid() != parent)
            ::_exit(1);
        SettingsStore store(path());
        int i = store.getIntegerForKey("a", -1);
        if (i < 0)
            ::_exit(2);  // lost the saved state: the parent sees a drop and fails
        // Finish the step an earlier child may have been killed in.
        store.setIntegerForKey("b", 2 * i);
        store.setBoolForKey("odd", i % 2 == 1);
        for (int n = 0; n < 1000000; ++n) {
            ++i;
            store.setIntegerForKey("a", i);
            store.setIntegerForKey("b", 2 * i);
            store.setBoolForKey("odd", i % 2 == 1);
            if (::write(ackFd, &i, sizeof i) != sizeof i)
                ::_exit(3);
        }
        ::_exit(0);
    };

    // How long one step (three saves) takes here, so that the delays cover whole steps.
    double stepMicros = 0;
    {
        const std::string probe = tmp_ / "probe/settings.json";
        SettingsStore store(probe);
        constexpr int kSteps = 20;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 1; i <= kSteps; ++i) {
            store.setIntegerForKey("a", i);
            store.setIntegerForKey("b", 2 * i);
            store.setBoolForKey("odd", i % 2 == 1);
        }
        stepMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                .count() /
            kSteps;
    }
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> stepsBeforeKill(1, 3);
    std::uniform_real_distribution<double> delayMicros(0.0, stepMicros);
    int lastA = 0;
    int killsAfterProgress = 0;
    int killsInFlight = 0;
    for (int iteration = 0; iteration < rounds; ++iteration) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            ::close(acks[0]);
            runChild(acks[1]);
        }
        ::close(acks[1]);
        int acked = lastA;
        for (int wanted = stepsBeforeKill(rng), step = 0;
             wanted > 0 && ::read(acks[0], &step, sizeof step) == sizeof step; --wanted)
            acked = step;
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;
        for (int step = 0; ::read(acks[0], &step, sizeof step) == sizeof step;)
            acked = step;
        ::close(acks[0]);

        const std::optional<std::string> text = test::readFile(path());
        ASSERT_TRUE(text.has_value()) << "file missing after kill " << iteration;
        rapidjson::Document doc;
        doc.Parse(text->data(), text->size());
        ASSERT_FALSE(doc.HasParseError()) << "after kill " << iteration << ": " << *text;
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("a") && doc["a"].IsInt() &&
                    doc.HasMember("b") && doc["b"].IsInt() && doc.HasMember("odd") &&
                    doc["odd"].IsBool())
            << *text;
        const int a = doc["a"].GetInt();
        const int b = doc["b"].GetInt();
        const bool odd = doc["odd"].GetBool();
        ASSERT_TRUE(a == acked || a == acked + 1)
            << "acknowledged step " << acked << " but the file holds " << *text;
        if (b != 2 * a) {  // killed between setting a and b: the rest is from step a - 1
            ASSERT_EQ(b, 2 * (a - 1)) << *text;
            ASSERT_EQ(odd, (a - 1) % 2 == 1) << *text;
        }
        if (a > lastA)
            ++killsAfterProgress;
        if (a == acked + 1)
            ++killsInFlight;
        lastA = a;
    }
    // Every kill came after acknowledged progress; some must have cut a step in flight, or the
    // kills all landed between steps and the test proved little.
    EXPECT_EQ(killsAfterProgress, rounds);
    EXPECT_GT(killsInFlight, 0);
    EXPECT_TRUE(test::filesStartingWith(folder(), "settings.json.corrupt-").empty());
    std::printf("%d kills, %d during progress, %d with a step in flight\n", rounds,
                killsAfterProgress, killsInFlight);

    test::LogCapture log;
    SettingsStore store(path());
    EXPECT_EQ(store.getIntegerForKey("a", -1), lastA);
    // The killed children's temporaries are gone once a store has loaded.
    EXPECT_TRUE(test::filesStartingWith(folder(), "settings.json.tmp-").empty());
    store.setIntegerForKey("a", lastA + 1);
    EXPECT_EQ(SettingsStore(path()).getIntegerForKey("a", -1), lastA + 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SettingsLocationTest, DefaultPathFollowsTheEnvironment) {
    struct Case {
        const char* profileDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/profile", "/x", "/h", "/p/profile/settings.json"},
        {"/p/profile/", "/x", "/h", "/p/profile/settings.json"},
        {nullptr, "/x/data", "/h", "/x/data/vantorel/settings.json"},
        {"", "/x/data", "/h", "/x/data/vantorel/settings.json"},
        {nullptr, "relative/data", "/h", "/h/.local/share/vantorel/settings.json"},
        {nullptr, nullptr, "/h", "/h/.local/share/vantorel/settings.json"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv profile("VANTOREL_PROFILE_DIR", c.profileDir);
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultFilePath(), c.expected);
    }
}

TEST(SettingsLocationTest, InstanceWritesIntoTheProfileFolderCreatingIt) {
    test::TempDir tmp;
    const std::string dir = tmp / "profiles/player one";
    test::ScopedEnv profile("VANTOREL_PROFILE_DIR", dir.c_str());
    SettingsStore::destroyInstance();
    SettingsStore::getInstance().setIntegerForKey("bestScore", 77);
    EXPECT_EQ(SettingsStore::getInstance().getFilePath(), dir + "/settings.json");
    SettingsStore::destroyInstance();
    EXPECT_EQ(SettingsStore(dir + "/settings.json").getIntegerForKey("bestScore", 0), 77);
}

// A throwaway profile (autoplay's, a replay's) lives in memory: it starts from the bytes given,
// keeps every change, and nothing reaches the disk, not even the profile folder the environment
// names. Bytes that are not settings give the defaults and one line.
TEST(SettingsLocationTest, AStoreInMemoryNeverTouchesTheDisk) {
    test::TempDir tmp;
    const std::string dir = tmp / "profile";
    test::ScopedEnv profile("VANTOREL_PROFILE_DIR", dir.c_str());
    SettingsStore::installInMemory(std::string(R"({"bestScore":5,"isMusic":false})"));
    SettingsStore& store = SettingsStore::getInstance();
    EXPECT_TRUE(store.isInMemory());
    EXPECT_EQ(store.getIntegerForKey("bestScore", 0), 5);
    EXPECT_FALSE(store.getBoolForKey("isMusic", true));
    store.setIntegerForKey("bestScore", 6);
    store.setBoolForKey("isMusic", true);
    EXPECT_EQ(store.getIntegerForKey("bestScore", 0), 6);
    EXPECT_TRUE(store.getBoolForKey("isMusic", false));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(tmp.path()));

    test::LogCapture log;
    SettingsStore::installInMemory(std::string("{\"bestScore\":"));
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("bestScore", 0), 0);
    EXPECT_EQ(log.lines.size(), 1u);
    SettingsStore::installInMemory(std::nullopt);
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("bestScore", 3), 3);
    SettingsStore::destroyInstance();
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
}  // namespace eng
