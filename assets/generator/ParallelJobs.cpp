/*
 * Forks one child per job and keeps at most a given number unfinished. Each child draws with its
 * own Output, sends its picture count through a pipe and exits; the parent collects children in
 * starting order, adding up the counts. A child that fails makes the result false, but the
 * remaining jobs still run.
 */
#include "ParallelJobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace gen {

namespace {

struct Running {
    const Job* job;
    pid_t pid;
    int countPipe;  // the child writes how many pictures it drew
};

// The child's side: draw, report the count, leave without running the parent's exit handlers.
[[noreturn]] void runChild(const Job& job, const std::string& root, int countPipe) {
    Output out(root);
    job.write(out);
    const std::string count = std::to_string(out.pictures().size());
    const bool reported =
        ::write(countPipe, count.data(), count.size()) == static_cast<ssize_t>(count.size());
    std::fflush(nullptr);
    ::_exit(reported ? 0 : 1);
}

// Waits for the child, reads its count; false when it failed.
bool finish(const Running& running, std::size_t& pictures) {
    char text[32] = {};
    ssize_t got = 0;
    // Reads until the child's end of the pipe closes. The last byte of text is never filled, so
    // strtoul finds a terminator.
    for (ssize_t n; (n = ::read(running.countPipe, text + got, sizeof text - 1 - got)) > 0;)
        got += n;
    ::close(running.countPipe);
    int status = 0;
    while (::waitpid(running.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "content generator: the %s failed\n", running.job->name.c_str());
        return false;
    }
    pictures += std::strtoul(text, nullptr, 10);
    return true;
}

}  // namespace

bool runInProcesses(const std::vector<Job>& jobs, const std::string& root, unsigned parallel,
                    std::size_t& pictures) {
    // With a limit of 0 the loop below would try to finish a child before any had started.
    if (parallel == 0)
        parallel = 1;
    std::vector<Running> running;
    bool ok = true;
    auto finishOldest = [&] {
        // finish() stands on the left so that it still runs, and reaps the child, once ok is
        // false.
        ok = finish(running.front(), pictures) && ok;
        running.erase(running.begin());
    };
    for (const Job& job : jobs) {
        if (running.size() >= parallel)
            finishOldest();
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "content generator: no pipe for the %s: %s\n", job.name.c_str(),
                         std::strerror(errno));
            ok = false;
            break;
        }
        // Nothing buffered may be written twice, once by each process.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "content generator: cannot start the %s: %s\n", job.name.c_str(),
                         std::strerror(errno));
            ::close(fds[0]);
            ::close(fds[1]);
            ok = false;
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            runChild(job, root, fds[1]);
        }
        ::close(fds[1]);
        running.push_back({&job, pid, fds[0]});
    }
    // Also reached after a break, so children already started are still collected.
    while (!running.empty())
        finishOldest();
    return ok;
}

}  // namespace gen
