#include "app/ParallelMatches.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/MatchReport.h"

extern char** environ;

namespace vantorel {

namespace {

struct Worker {
    pid_t pid = -1;
    int firstMatch = 0;  // index of its first match in the whole run
    int out = -1;        // its stdout: JSON lines
    int err = -1;        // its stderr, passed on
    std::string outBuffer;
};

std::vector<std::string> workerArguments(const LaunchOptions& o, long seed, int first, int count) {
    std::vector<std::string> a = {"vantorel",
                                  "--headless",
                                  "--autoplay",
                                  "--matches",
                                  std::to_string(count),
                                  "--seed",
                                  std::to_string(seed + first),
                                  "--json",
                                  "/dev/stdout"};
    if (o.fireMode)
        a.insert(a.end(), {"--fire-mode", std::to_string(*o.fireMode)});
    if (o.language)
        a.insert(a.end(), {"--lang", *o.language});
    if (o.profileDir)
        a.insert(a.end(), {"--profile", *o.profileDir});
    return a;
}

bool spawnWorker(Worker& w, const std::vector<std::string>& args, std::string& error) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int failed =
        posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    w.out = outPipe[0];
    w.err = errPipe[0];
    if (failed) {
        error = "cannot start a worker process";
        ::close(w.out);
        ::close(w.err);
        w.out = w.err = -1;
        w.pid = -1;
        return false;
    }
    return true;
}

}  // namespace

int runParallelMatches(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                       const std::atomic<bool>* stop) {
    const int matches = options.matches.value_or(1);
    const int jobs = std::min(options.jobs.value_or(1), matches);
    const long seed = options.seed ? *options.seed : static_cast<long>(std::time(nullptr));
    std::ofstream json;
    if (options.json) {
        json.open(*options.json, std::ios::trunc);
        if (!json) {
            err << "vantorel: " << *options.json << ": cannot be written\n";
            return 1;
        }
    }

    const auto started = std::chrono::steady_clock::now();
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    int first = 0;
    for (int j = 0; j < jobs; ++j) {
        const int count = matches / jobs + (j < matches % jobs ? 1 : 0);
        Worker& w = workers[static_cast<std::size_t>(j)];
        w.firstMatch = first;
        std::string error;
        if (!spawnWorker(w, workerArguments(options, seed, first, count), error)) {
            err << "vantorel: " << error << '\n';
            for (Worker& other : workers)
                if (other.pid > 0)
                    ::kill(other.pid, SIGTERM);
            break;
        }
        first += count;
    }

    std::vector<MatchResult> results;
    bool signalled = false;
    for (;;) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers)
            for (int fd : {w.out, w.err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        if (fds.empty())
            break;
        if (stop && stop->load() && !signalled) {
            signalled = true;
            for (const Worker& w : workers)
                if (w.pid > 0)
                    ::kill(w.pid, SIGTERM);
        }
        if (::poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        for (Worker& w : workers) {
            for (int* fd : {&w.out, &w.err}) {
                if (*fd < 0)
                    continue;
                const auto it = std::find_if(fds.begin(), fds.end(),
                                             [&](const pollfd& p) { return p.fd == *fd; });
                if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                const ssize_t n = ::read(*fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(*fd);
                    *fd = -1;
                    continue;
                }
                if (fd == &w.err) {
                    err.write(buffer, n);
                    err.flush();
                    continue;
                }
                w.outBuffer.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t eol; (eol = w.outBuffer.find('\n')) != std::string::npos;) {
                    const std::string line = w.outBuffer.substr(0, eol);
                    w.outBuffer.erase(0, eol + 1);
                    std::optional<MatchResult> result = parseMatchJson(line);
                    if (!result)
                        continue;  // the worker's own text line of the same match
                    result->match += w.firstMatch;
                    out << formatMatchLine(*result) << std::endl;
                    if (json.is_open())
                        json << formatMatchJson(*result) << std::endl;
                    results.push_back(*result);
                }
            }
        }
    }

    int status = 0;
    for (const Worker& w : workers) {
        if (w.pid <= 0) {
            status = 1;
            continue;
        }
        int waited = 0;
        ::waitpid(w.pid, &waited, 0);
        const int code = WIFEXITED(waited) ? WEXITSTATUS(waited) : 1;
        if (code == 130 || (WIFSIGNALED(waited) && signalled))
            status = status ? status : 130;
        else if (code != 0)
            status = 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::uint64_t frames = 0;
    double busy = 0.0;
    for (const MatchResult& r : results) {
        frames += r.frames;
        busy += r.wallSeconds;
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "%zu matches in %d processes: %llu frames in %.2f s, %.0f frames/s "
                  "(%.0f frames/s a process while playing)",
                  results.size(), jobs, static_cast<unsigned long long>(frames), wall,
                  wall > 0 ? static_cast<double>(frames) / wall : 0.0,
                  busy > 0 ? static_cast<double>(frames) / busy : 0.0);
    out << line << std::endl;
    if (status == 130)
        err << "vantorel: interrupted after " << results.size() << " of " << matches
            << " matches\n";
    return status;
}

}  // namespace vantorel
