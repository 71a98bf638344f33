#pragma once

// A file system for the settings store that records every call and can fail one of them, or
// end the process right after it, so tests can walk a fault through every step of a save.

#include <signal.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileSystem.h"

namespace eng::test {

enum class FsCall { Open, Read, Write, Fstat, Lstat, Fsync, Close, Rename, Mkdir, Unlink };

inline const char* fsCallName(FsCall call) {
    static const char* const kNames[] = {"open",  "read",  "write",  "fstat", "lstat",
                                         "fsync", "close", "rename", "mkdir", "unlink"};
    return kNames[static_cast<int>(call)];
}

class ScriptedFileSystem : public FileSystem {
  public:
    // Calls since the last startAttempt(), in order.
    std::vector<FsCall> calls;
    // Call number failAt (from 0) of each attempt fails with failErrno instead of running.
    int failAt = -1;
    int failErrno = 0;
    // Every call of this kind fails with failErrno.
    std::optional<FsCall> failEvery;
    // Call number killAfter (from 0) runs, then the process is SIGKILLed.
    int killAfter = -1;

    void startAttempt() { calls.clear(); }
    void disarm() {
        failAt = killAfter = -1;
        failEvery.reset();
    }

    int open(const char* path, int flags, mode_t mode) override {
        return run(FsCall::Open, [&] { return FileSystem::open(path, flags, mode); });
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        return run(FsCall::Read, [&] { return FileSystem::read(fd, buffer, size); });
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return run(FsCall::Write, [&] { return FileSystem::write(fd, data, size); });
    }
    int fstat(int fd, struct stat* out) override {
        return run(FsCall::Fstat, [&] { return FileSystem::fstat(fd, out); });
    }
    int lstat(const char* path, struct stat* out) override {
        return run(FsCall::Lstat, [&] { return FileSystem::lstat(path, out); });
    }
    int fsync(int fd) override {
        return run(FsCall::Fsync, [&] { return FileSystem::fsync(fd); });
    }
    int close(int fd) override {
        // A failed close still releases the descriptor, as close(2) does on Linux.
        if (failing(FsCall::Close)) {
            FileSystem::close(fd);
            return fail(FsCall::Close);
        }
        return run(FsCall::Close, [&] { return FileSystem::close(fd); });
    }
    int rename(const char* from, const char* to) override {
        return run(FsCall::Rename, [&] { return FileSystem::rename(from, to); });
    }
    int mkdir(const char* path, mode_t mode) override {
        return run(FsCall::Mkdir, [&] { return FileSystem::mkdir(path, mode); });
    }
    int unlink(const char* path) override {
        return run(FsCall::Unlink, [&] { return FileSystem::unlink(path); });
    }

  private:
    bool failing(FsCall call) const {
        return static_cast<int>(calls.size()) == failAt || failEvery == call;
    }

    int fail(FsCall call) {
        calls.push_back(call);
        errno = failErrno;
        return -1;
    }

    template <class Call>
    auto run(FsCall call, Call&& real) -> decltype(real()) {
        if (failing(call))
            return fail(call);
        const int index = static_cast<int>(calls.size());
        calls.push_back(call);
        auto result = real();
        if (index == killAfter) {
            const int error = errno;
            ::raise(SIGKILL);
            errno = error;
        }
        return result;
    }
};

}  // namespace eng::test
