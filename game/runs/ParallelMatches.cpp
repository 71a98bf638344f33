#include "runs/ParallelMatches.h"

#include <fcntl.h>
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

#include "runs/MatchReport.h"

extern char** environ;

namespace vantorel {

namespace {

// Matches handed to a worker ahead of the one it plays, so that it never waits for the next.
constexpr int kMatchesAhead = 2;

struct Worker {
    pid_t pid = -1;
    int in = -1;   // its stdin: the indices of the matches it is to play, one a line
    int out = -1;  // its stdout: JSON lines
    int err = -1;  // its stderr, passed on
    int next = 0;  // the next match index it is to be handed
    int reported = 0;
    std::string outBuffer;
};

// The worker's next match (worker j of J plays matches j, j + J, j + 2J, ...: the same split
// every run, so a run replays, and long and short matches spread evenly), or the end of its
// input when it has none left.
void handOut(Worker& w, int jobs, int matches) {
    if (w.in < 0)
        return;
    if (w.next >= matches) {
        ::close(w.in);
        w.in = -1;
        return;
    }
    const std::string line = std::to_string(w.next) + "\n";
    if (::write(w.in, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
        w.next += jobs;
    } else {
        ::close(w.in);
        w.in = -1;
    }
}

std::vector<std::string> workerArguments(const LaunchOptions& o, long seed) {
    std::vector<std::string> a = {"vantorel", "--headless",         "--autoplay", "--worker",
                                  "--seed",   std::to_string(seed), "--json",     "/dev/stdout"};
    if (o.fireMode)
        a.insert(a.end(), {"--fire-mode", std::to_string(*o.fireMode)});
    if (o.language)
        a.insert(a.end(), {"--lang", *o.language});
    if (o.profileDir)
        a.insert(a.end(), {"--profile", *o.profileDir});
    return a;
}

bool spawnWorker(Worker& w, const std::vector<std::string>& args, std::string& error) {
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
        ::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int failed =
        posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    w.in = inPipe[1];
    w.out = outPipe[0];
    w.err = errPipe[0];
    if (failed) {
        error = "cannot start a worker process";
        for (int* fd : {&w.in, &w.out, &w.err}) {
            ::close(*fd);
            *fd = -1;
        }
        w.pid = -1;
        return false;
    }
    return true;
}

// Takes what the worker has written: its errors passed on, its match lines reported.
void readWorker(Worker& w, const std::vector<pollfd>& fds, std::ostream& out, std::ostream& err,
                std::ofstream& json, std::vector<MatchResult>& results) {
    for (int* fd : {&w.out, &w.err}) {
        if (*fd < 0)
            continue;
        const auto it =
            std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == *fd; });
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
            ++w.reported;
            out << formatMatchLine(*result) << std::endl;
            if (json.is_open())
                json << formatMatchJson(*result) << std::endl;
            results.push_back(*result);
        }
    }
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

    // Workers stay up and are handed their match indices a few at a time: starting a process
    // costs more than a short match (a declined resurrection ends one in seconds).
    const auto started = std::chrono::steady_clock::now();
    std::vector<Worker> active;
    std::vector<MatchResult> results;
    bool signalled = false;
    int status = 0;
    for (int j = 0; j < jobs; ++j) {
        Worker w;
        w.next = j;
        std::string error;
        if (!spawnWorker(w, workerArguments(options, seed), error)) {
            err << "vantorel: " << error << '\n';
            status = 1;
            break;
        }
        for (int k = 0; k < kMatchesAhead; ++k)
            handOut(w, jobs, matches);
        active.push_back(std::move(w));
    }
    for (;;) {
        if (stop && stop->load() && !signalled) {
            signalled = true;
            for (Worker& w : active) {
                ::kill(w.pid, SIGTERM);
                if (w.in >= 0)
                    ::close(w.in);
                w.in = -1;
            }
        }
        if (active.empty())
            break;
        std::vector<pollfd> fds;
        for (const Worker& w : active)
            for (int fd : {w.out, w.err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        if (!fds.empty() && ::poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        for (Worker& w : active) {
            const int before = w.reported;
            readWorker(w, fds, out, err, json, results);
            for (int k = before; k < w.reported && !signalled; ++k)
                handOut(w, jobs, matches);
            if (w.next >= matches && w.in >= 0 && !signalled)
                handOut(w, jobs, matches);  // nothing left: its input ends
        }
        // Workers whose output has ended are reaped.
        for (auto w = active.begin(); w != active.end();) {
            if (w->out >= 0 || w->err >= 0) {
                ++w;
                continue;
            }
            if (w->in >= 0)
                ::close(w->in);
            int waited = 0;
            ::waitpid(w->pid, &waited, 0);
            const int code = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
            if (code == 130 || (signalled && WIFSIGNALED(waited)))
                status = status ? status : 130;
            else if (code != 0)
                status = 1;
            w = active.erase(w);
        }
    }
    if (signalled && status == 0)
        status = 130;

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
