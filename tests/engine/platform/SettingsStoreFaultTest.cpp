// What the settings store does when the file system works against it: files it cannot read,
// hostile files in its place, every system call of a save failing in turn, the process killed
// right after each of them, and a full disk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/ScriptedFileSystem.h"
#include "tests/engine/platform/SettingsStoreFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::FsCall;

constexpr const char* kOldProfile = "{\"score\":1}\n";

// The score a settings file holds, or -1 when it is missing or does not parse as settings.
int scoreInFile(const std::string& file) {
    const std::optional<std::string> text = test::readFile(file);
    if (!text)
        return -1;
    rapidjson::Document doc;
    doc.Parse(text->data(), text->size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("score") || !doc["score"].IsInt())
        return -1;
    return doc["score"].GetInt();
}

// What lies at a path, enough to tell that nobody touched it.
std::string fingerprint(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return std::string("missing: ") + std::strerror(errno);
    std::string kind = S_ISREG(st.st_mode)    ? "file"
                       : S_ISDIR(st.st_mode)  ? "folder"
                       : S_ISFIFO(st.st_mode) ? "fifo"
                       : S_ISLNK(st.st_mode)  ? "link"
                                              : "other";
    kind += " of " + std::to_string(st.st_size) + " bytes, mode " + std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode))
        kind += ", holding " + test::readFile(path).value_or("<unreadable>");
    return kind;
}

std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> found = test::filesStartingWith(dir, "settings.json.tmp-");
    const std::vector<std::string> moved = test::filesStartingWith(dir, "settings.json.corrupt-");
    found.insert(found.end(), moved.begin(), moved.end());
    return found;
}

// One save of a loaded store, call by call, written down rather than learnt from the store: the
// folder made sure of, a temporary written and synced, renamed over the file, and the folder
// synced so that the rename survives a power cut. A save that skips any of these is not durable.
const std::vector<FsCall> kOneSave = {FsCall::Mkdir, FsCall::Open,  FsCall::Write,
                                      FsCall::Fsync, FsCall::Close, FsCall::Rename,
                                      FsCall::Open,  FsCall::Fsync, FsCall::Close};

// The calls one save makes once the store has loaded, from a store that saves for real.
std::vector<FsCall> callsOfOneSave(const std::string& file) {
    test::writeFile(file, kOldProfile);
    test::ScriptedFileSystem files;
    SettingsStore store(file, files);
    store.getIntegerForKey("score", 0);
    files.startAttempt();
    store.setIntegerForKey("score", 2);
    return files.calls;
}

// A read that fails is not corruption: the file may hold progress this run never saw. It stays
// where it is, the run goes on with values in memory, says so once and never writes.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& dir)> make;  // returns the settings path
        bool needsNonRoot = false;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::string& dir) {
             test::writeFile(dir + "/settings.json/note.txt", "kept");
             return dir + "/settings.json";
         }},
        {"a FIFO",  // opening it for reading would wait for a writer forever
         [](const std::string& dir) {
             fs::create_directories(dir);
             ::mkfifo((dir + "/settings.json").c_str(), 0600);
             return dir + "/settings.json";
         }},
        {"a link to /dev/zero",  // reading it would never end
         [](const std::string& dir) {
             fs::create_directories(dir);
             fs::create_symlink("/dev/zero", dir + "/settings.json");
             return dir + "/settings.json";
         }},
        {"a file beyond the size limit",
         [](const std::string& dir) {
             test::writeFile(dir + "/settings.json",
                             "{\"score\":5" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}");
             return dir + "/settings.json";
         }},
        {"a path too long for the system",
         [](const std::string& dir) {
             return dir + "/" + std::string(300, 'n') + "/settings.json";
         }},
        {"a file only another user may read",
         [](const std::string& dir) {
             test::writeFile(dir + "/settings.json", "{\"score\":5}");
             ::chmod((dir + "/settings.json").c_str(), 0);
             return dir + "/settings.json";
         },
         true},
        {"a folder without search permission",
         [](const std::string& dir) {
             test::writeFile(dir + "/locked/settings.json", "{\"score\":5}");
             ::chmod((dir + "/locked").c_str(), 0600);
             return dir + "/locked/settings.json";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;  // root reads it anyway; the injected cases below stand in
        test::TempDir tmp;
        const std::string file = c.make(tmp.path());
        const std::string before = fingerprint(file);
        test::LogCapture log;
        {
            SettingsStore store(file);
            EXPECT_EQ(store.getIntegerForKey("score", 7), 7);
            store.setIntegerForKey("score", 9);
            store.setBoolForKey("musicOn", false);
            EXPECT_EQ(store.getIntegerForKey("score", 7), 9);  // memory carries the run
        }
        ::chmod((tmp.path() + "/locked").c_str(), 0700);
        EXPECT_EQ(fingerprint(file), before);
        EXPECT_TRUE(leftovers(fs::path(file).parent_path()).empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(reportsAbout(log, file), 1) << log.lines[0].text;
    }
}

TEST_F(SettingsStoreTest, ReadFaultsLeaveTheFileAndAFailedCloseAfterAFullReadDoesNot) {
    for (const int error : {EACCES, EIO}) {
        for (int at = 0;; ++at) {
            test::TempDir tmp;
            const std::string file = tmp / "settings.json";
            test::writeFile(file, kOldProfile);
            test::ScriptedFileSystem files;
            files.failAt = at;
            files.failErrno = error;
            test::LogCapture log;
            SettingsStore store(file, files);
            const int score = store.getIntegerForKey("score", 7);
            if (static_cast<int>(files.calls.size()) <= at)
                break;  // every call of the load has failed once
            const FsCall failed = files.calls[static_cast<std::size_t>(at)];
            SCOPED_TRACE(std::string(fsCallName(failed)) + " failing with " + std::strerror(error));
            files.disarm();
            store.setIntegerForKey("score", 9);
            if (failed == FsCall::Close) {
                EXPECT_EQ(score, 1);
                EXPECT_EQ(scoreInFile(file), 9);
                EXPECT_TRUE(log.lines.empty());
            } else {
                EXPECT_EQ(score, 7);
                EXPECT_EQ(test::readFile(file), kOldProfile);
                ASSERT_EQ(log.lines.size(), 1u);
                EXPECT_NE(log.lines[0].text.find(std::strerror(error)), std::string::npos);
            }
            EXPECT_TRUE(leftovers(tmp.path()).empty());
        }
    }
}

// Looking for a free name for the corrupt copy must stop when the answer is an error rather
// than "no such file": it used to take every error for "exists" and spin forever.
TEST_F(SettingsStoreTest, MovingACorruptFileAsideGivesUpOnErrorsAndKeepsIt) {
    for (const int error : {EACCES, ENAMETOOLONG, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        test::TempDir tmp;
        const std::string file = tmp / "settings.json";
        test::writeFile(file, "{broken");
        test::ScriptedFileSystem files;
        files.failEvery = FsCall::Lstat;
        files.failErrno = error;
        test::LogCapture log;
        SettingsStore store(file, files);
        EXPECT_EQ(store.getIntegerForKey("score", 7), 7);
        store.setIntegerForKey("score", 8);
        store.setIntegerForKey("score", 9);
        EXPECT_EQ(test::readFile(file), "{broken");
        EXPECT_TRUE(leftovers(tmp.path()).empty());
        // One line at load, one for the saves that could not go ahead.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[0].text.find("could not be moved aside"), std::string::npos);

        files.disarm();  // the cause is gone: the next save moves the file aside and writes
        store.setIntegerForKey("score", 9);
        EXPECT_EQ(scoreInFile(file), 9);
        EXPECT_EQ(test::filesStartingWith(tmp.path(), "settings.json.corrupt-").size(), 1u);
    }
}

std::string namesOf(const std::vector<FsCall>& calls) {
    std::string names;
    for (const FsCall call : calls)
        names += std::string(names.empty() ? "" : " ") + fsCallName(call);
    return names;
}

TEST_F(SettingsStoreTest, ASaveMakesExactlyTheCallsOfADurableSave) {
    EXPECT_EQ(namesOf(callsOfOneSave(tmp_ / "probe/settings.json")), namesOf(kOneSave));
}

// Every call of a save fails in turn with each of the errors a full, broken, read-only or
// forbidden disk gives. The old file stays valid, memory keeps the value, the failure is
// reported once however often it recurs, and the next save that can succeed writes the value.
TEST_F(SettingsStoreTest, EverySaveCallFailingInTurnKeepsTheOldFile) {
    const std::vector<FsCall>& save = kOneSave;
    const auto renameAt = std::find(save.begin(), save.end(), FsCall::Rename) - save.begin();
    int cases = 0;
    for (std::size_t at = 0; at < save.size(); ++at) {
        for (const int error : {ENOSPC, EIO, EROFS, EACCES}) {
            SCOPED_TRACE("call " + std::to_string(at) + " (" + fsCallName(save[at]) +
                         ") failing with " + std::strerror(error));
            test::TempDir tmp;
            const std::string file = tmp / "settings.json";
            test::writeFile(file, kOldProfile);
            test::ScriptedFileSystem files;
            test::LogCapture log;
            SettingsStore store(file, files);
            ASSERT_EQ(store.getIntegerForKey("score", 0), 1);
            files.failAt = static_cast<int>(at);
            files.failErrno = error;
            for (const int value : {2, 3}) {
                files.startAttempt();
                store.setIntegerForKey("score", value);
                // After the failed call only the clean-up of what it left may follow.
                ASSERT_GT(files.calls.size(), at);
                EXPECT_TRUE(std::equal(save.begin(), save.begin() + at + 1, files.calls.begin()));
                for (std::size_t later = at + 1; later < files.calls.size(); ++later)
                    EXPECT_TRUE(files.calls[later] == FsCall::Close ||
                                files.calls[later] == FsCall::Unlink)
                        << fsCallName(files.calls[later]) << " after the failed call";
            }
            EXPECT_EQ(store.getIntegerForKey("score", 0), 3);
            const bool lastClose = at + 1 == save.size() && save[at] == FsCall::Close;
            if (static_cast<long>(at) <= renameAt)
                EXPECT_EQ(test::readFile(file), kOldProfile);
            else
                EXPECT_EQ(scoreInFile(file), 3);  // renamed in, but not yet known to be durable
            EXPECT_TRUE(leftovers(tmp.path()).empty());
            if (lastClose) {
                // Closing the synced folder can lose nothing: that save counts.
                EXPECT_TRUE(log.lines.empty());
            } else {
                ASSERT_EQ(log.lines.size(), 1u);
                EXPECT_NE(log.lines[0].text.find(std::strerror(error)), std::string::npos)
                    << log.lines[0].text;
            }

            files.disarm();
            store.setIntegerForKey("score", 3);
            EXPECT_EQ(scoreInFile(file), 3);
            EXPECT_EQ(SettingsStore(file).getIntegerForKey("score", 0), 3);
            EXPECT_LE(log.lines.size(), 1u);
            ++cases;
        }
    }
    EXPECT_EQ(cases, static_cast<int>(save.size()) * 4);
}

// The process dies right after each call of a save. The file then holds the old value or the
// new one, never anything else, and the next start clears the dead process's temporary.
TEST_F(SettingsStoreTest, AKillRightAfterEverySaveCallLeavesOldOrNew) {
    const std::vector<FsCall>& save = kOneSave;
    const auto renameAt = std::find(save.begin(), save.end(), FsCall::Rename) - save.begin();
    for (std::size_t at = 0; at < save.size(); ++at) {
        SCOPED_TRACE("killed after call " + std::to_string(at) + " (" + fsCallName(save[at]) + ")");
        test::TempDir tmp;
        const std::string file = tmp / "settings.json";
        test::writeFile(file, kOldProfile);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            test::ScriptedFileSystem files;
            SettingsStore store(file, files);
            store.getIntegerForKey("score", 0);
            files.startAttempt();
            files.killAfter = static_cast<int>(at);
            store.setIntegerForKey("score", 2);
            ::_exit(0);  // not killed: the parent reports it
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const int score = scoreInFile(file);
        if (static_cast<long>(at) < renameAt)
            EXPECT_EQ(score, 1);
        else
            EXPECT_EQ(score, 2);  // the rename is the moment the new value is in place

        test::LogCapture log;
        EXPECT_EQ(SettingsStore(file).getIntegerForKey("score", 0), score);
        EXPECT_TRUE(leftovers(tmp.path()).empty());
        EXPECT_TRUE(log.lines.empty());
    }
}

// A tmpfs of a few pages, filled up: the real ENOSPC, from the real kernel.
TEST_F(SettingsStoreTest, AFullDiskKeepsTheOldFileUntilThereIsRoomAgain) {
    const std::string disk = tmp_ / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    const std::string file = disk + "/settings.json";
    test::writeFile(file, kOldProfile);
    const std::string filler = disk + "/filler";
    {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    test::LogCapture log;
    SettingsStore store(file);
    ASSERT_EQ(store.getIntegerForKey("score", 0), 1);
    store.setIntegerForKey("score", 2);
    store.setIntegerForKey("score", 3);
    EXPECT_EQ(test::readFile(file), kOldProfile);
    EXPECT_TRUE(leftovers(disk).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find(std::strerror(ENOSPC)), std::string::npos);

    fs::remove(filler);
    store.setIntegerForKey("score", 3);
    EXPECT_EQ(scoreInFile(file), 3);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace eng
