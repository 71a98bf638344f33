#include "runs/ParallelMatches.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runs/MatchReport.h"

extern char** environ;

namespace vantorel {

namespace {

using Clock = std::chrono::steady_clock;
using parallel_matches::kMaxWorkers;

// A match is played again once when its worker fails; twice failed, it is reported missing.
constexpr int kPlaysPerMatch = 2;
constexpr int kInterrupted = 130;

double silenceSeconds() {
    if (const char* text = std::getenv("VANTOREL_WORKER_SILENCE")) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end != text && *end == '\0' && value > 0.0)
            return value;
    }
    return parallel_matches::kSilenceSeconds;
}

struct Worker {
    int number = 0;  // counted from 1 in the order started, for messages
    pid_t pid = -1;
    int in = -1;               // its stdin: the index of the match it is to play, one a line
    int out = -1;              // its stdout: JSON lines, its own text lines, "alive" lines
    int err = -1;              // its stderr, passed on whole lines at a time
    std::optional<int> match;  // the match it is playing
    std::string outBuffer;
    std::string errBuffer;
    Clock::time_point lastHeard;
    bool silenced = false;  // killed for saying nothing
};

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

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool spawnWorker(Worker& w, const std::vector<std::string>& args, std::string& error) {
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        return false;
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]})
            ::close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The parent's own SIGINT/SIGTERM handling must not leak into the worker's start-up mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The parent ignores SIGPIPE (a worker may die with its input still open); the worker
    // should not inherit that.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int failed =
        posix_spawn(&w.pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    w.in = inPipe[1];
    w.out = outPipe[0];
    w.err = errPipe[0];
    if (failed) {
        error = std::string("cannot start a worker process: ") + std::strerror(failed);
        closeFd(w.in);
        closeFd(w.out);
        closeFd(w.err);
        w.pid = -1;
        return false;
    }
    // A worker that dies must not take the parent with it when the parent next writes.
    ::fcntl(w.in, F_SETFL, ::fcntl(w.in, F_GETFL) | O_NONBLOCK);
    w.lastHeard = Clock::now();
    return true;
}

std::string describeEnd(int waited) {
    if (WIFSIGNALED(waited)) {
        const int signal = WTERMSIG(waited);
        return "was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    if (WIFEXITED(waited))
        return "exited with status " + std::to_string(WEXITSTATUS(waited));
    return "ended";
}

class ParallelRun {
  public:
    ParallelRun(const LaunchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}

    int run(const std::atomic<bool>* stop);

  private:
    bool openJson();
    void spawnOne();
    void handOut(Worker& w);
    void stopAll(int signal);
    void read(Worker& w, int& fd, bool isOut);
    void takeLine(Worker& w, const std::string& line);
    void reap(Worker& w);
    void checkSilence();
    void printReady(bool all);
    void writeFailed(const std::string& what);
    void summarise(double wall);

    const LaunchOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    int matches_ = 1;
    int target_ = 1;
    long seed_ = 0;
    double silence_ = parallel_matches::kSilenceSeconds;
    std::vector<std::string> arguments_;
    std::ofstream json_;
    std::deque<int> pending_;
    std::vector<int> plays_;
    std::vector<std::optional<MatchResult>> results_;
    std::vector<bool> missing_;
    int nextToPrint_ = 0;
    int reported_ = 0;
    int started_ = 0;
    std::vector<Worker> workers_;
    bool stopping_ = false;  // SIGINT/SIGTERM: no more matches, workers told to stop
    bool failed_ = false;    // exit 1 at the end
    bool writeError_ = false;
};

bool ParallelRun::openJson() {
    if (!options_.json)
        return true;
    json_.open(*options_.json, std::ios::trunc);
    if (!json_) {
        err_ << "vantorel: " << *options_.json << ": cannot be written\n";
        return false;
    }
    return true;
}

void ParallelRun::spawnOne() {
    Worker w;
    w.number = started_ + 1;
    std::string error;
    if (!spawnWorker(w, arguments_, error)) {
        err_ << "vantorel: " << error << '\n';
        failed_ = true;
        // Without any worker the matches cannot be played at all.
        if (workers_.empty()) {
            for (int index : pending_)
                missing_[static_cast<std::size_t>(index)] = true;
            pending_.clear();
        }
        target_ = std::max(1, static_cast<int>(workers_.size()));
        return;
    }
    ++started_;
    workers_.push_back(std::move(w));
    handOut(workers_.back());
}

// The worker's next match, or the end of its input when none is left.
void ParallelRun::handOut(Worker& w) {
    if (w.in < 0 || w.match)
        return;
    if (pending_.empty() || stopping_) {
        closeFd(w.in);
        return;
    }
    const int index = pending_.front();
    const std::string line = std::to_string(index) + "\n";
    if (::write(w.in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        closeFd(w.in);  // it has gone; reaping it tells why
        return;
    }
    pending_.pop_front();
    ++plays_[static_cast<std::size_t>(index)];
    w.match = index;
    w.lastHeard = Clock::now();
}

void ParallelRun::stopAll(int signal) {
    for (Worker& w : workers_) {
        if (w.pid > 0)
            ::kill(w.pid, signal);
        closeFd(w.in);
    }
}

void ParallelRun::takeLine(Worker& w, const std::string& line) {
    w.lastHeard = Clock::now();
    std::optional<MatchResult> result = parseMatchJson(line);
    if (!result)
        return;  // "alive", or the worker's own text line of the same match
    const int index = result->match - 1;
    if (!w.match || *w.match != index || index < 0 || index >= matches_) {
        err_ << "vantorel: worker " << w.number << " reported match " << result->match
             << ", which it was not playing\n";
        failed_ = true;
        return;
    }
    w.match.reset();
    results_[static_cast<std::size_t>(index)] = *result;
    ++reported_;
    printReady(false);
    handOut(w);
}

void ParallelRun::read(Worker& w, int& fd, bool isOut) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    std::string& pending = isOut ? w.outBuffer : w.errBuffer;
    if (n <= 0) {
        closeFd(fd);
        // Whatever it said last without ending the line still goes out as one line.
        if (!isOut && !pending.empty()) {
            err_ << pending << '\n' << std::flush;
            pending.clear();
        }
        return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        if (isOut) {
            takeLine(w, line);
        } else {
            w.lastHeard = Clock::now();
            err_ << line << '\n' << std::flush;  // whole lines: workers never interleave
        }
    }
}

void ParallelRun::reap(Worker& w) {
    closeFd(w.in);
    int waited = 0;
    while (::waitpid(w.pid, &waited, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(waited) && WEXITSTATUS(waited) == 0;
    if (stopping_ || writeError_)
        return;  // told to stop: how it ended says nothing about the matches
    if (w.match) {
        const int index = *w.match;
        const std::string how =
            w.silenced ? "said nothing for " + std::to_string(silence_) + " s and was stopped"
                       : describeEnd(waited);
        err_ << "vantorel: worker " << w.number << " (process " << w.pid << ") " << how
             << " while playing match " << index + 1;
        if (plays_[static_cast<std::size_t>(index)] < kPlaysPerMatch) {
            err_ << "; another worker plays it again\n";
            pending_.push_front(index);
        } else {
            err_ << "; it failed twice and is missing from the results\n";
            missing_[static_cast<std::size_t>(index)] = true;
            printReady(false);
        }
        failed_ = true;
    } else if (!clean) {
        err_ << "vantorel: worker " << w.number << " (process " << w.pid << ") "
             << describeEnd(waited) << '\n';
        failed_ = true;
    }
    err_ << std::flush;
}

void ParallelRun::checkSilence() {
    const auto now = Clock::now();
    for (Worker& w : workers_) {
        if (!w.match || w.silenced)
            continue;
        if (std::chrono::duration<double>(now - w.lastHeard).count() > silence_) {
            // A stopped (SIGSTOP) or hung worker: SIGKILL ends it either way.
            w.silenced = true;
            ::kill(w.pid, SIGKILL);
        }
    }
}

// The lines of the matches in order, as far as they are in (all of them, in order with gaps,
// at the end).
void ParallelRun::printReady(bool all) {
    while (nextToPrint_ < matches_) {
        const auto index = static_cast<std::size_t>(nextToPrint_);
        if (results_[index]) {
            out_ << formatMatchLine(*results_[index]) << std::endl;
            if (json_.is_open()) {
                json_ << formatMatchJson(*results_[index]) << '\n';
                json_.flush();
                if (!json_)
                    writeFailed(*options_.json);
            }
            if (!out_)
                writeFailed("standard output");
        } else if (!missing_[index] && !all) {
            return;
        }
        ++nextToPrint_;
    }
}

void ParallelRun::writeFailed(const std::string& what) {
    if (writeError_)
        return;
    writeError_ = true;
    failed_ = true;
    err_ << "vantorel: " << what << ": a match line could not be written (" << std::strerror(errno)
         << "); stopping\n"
         << std::flush;
    // Nothing more would reach the file: the rest of the run is not worth playing.
    pending_.clear();
    stopAll(SIGTERM);
}

void ParallelRun::summarise(double wall) {
    std::uint64_t frames = 0;
    double busy = 0.0;
    int played = 0;
    for (const auto& r : results_) {
        if (!r)
            continue;
        ++played;
        frames += r->frames;
        busy += r->wallSeconds;
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "%d matches in %d processes: %llu frames in %.2f s, %.0f frames/s "
                  "(%.0f frames/s a process while playing)",
                  played, started_, static_cast<unsigned long long>(frames), wall,
                  wall > 0 ? static_cast<double>(frames) / wall : 0.0,
                  busy > 0 ? static_cast<double>(frames) / busy : 0.0);
    out_ << line << std::endl;
    if (!out_ && !writeError_)
        writeFailed("standard output");
    std::string missing;
    int missingCount = 0;
    for (int i = 0; i < matches_; ++i) {
        if (results_[static_cast<std::size_t>(i)])
            continue;
        if (!stopping_ || missing_[static_cast<std::size_t>(i)]) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(i + 1);
            ++missingCount;
        }
    }
    if (stopping_ && !writeError_)
        err_ << "vantorel: interrupted after " << played << " of " << matches_ << " matches\n";
    else if (missingCount > 0)
        err_ << "vantorel: " << missingCount << " of " << matches_
             << " matches were not played: " << missing << '\n';
}

int ParallelRun::run(const std::atomic<bool>* stop) {
    matches_ = options_.matches.value_or(1);
    const int asked = options_.jobs.value_or(1);
    target_ = std::min({asked, matches_, kMaxWorkers});
    if (asked > kMaxWorkers && matches_ > kMaxWorkers)
        err_ << "vantorel: --jobs " << asked << " is more than " << kMaxWorkers
             << " workers can use; running " << kMaxWorkers << '\n';
    seed_ = options_.seed ? *options_.seed : static_cast<long>(std::time(nullptr));
    silence_ = silenceSeconds();
    arguments_ = workerArguments(options_, seed_);
    plays_.assign(static_cast<std::size_t>(matches_), 0);
    results_.assign(static_cast<std::size_t>(matches_), std::nullopt);
    missing_.assign(static_cast<std::size_t>(matches_), false);
    for (int i = 0; i < matches_; ++i)
        pending_.push_back(i);
    if (!openJson())
        return 1;

    const auto started = Clock::now();
    for (;;) {
        if (stop && stop->load() && !stopping_) {
            stopping_ = true;
            stopAll(SIGTERM);
        }
        // One worker started a turn, so a stop is answered between any two starts.
        const bool mayStart = !stopping_ && !writeError_ && !pending_.empty() &&
                              static_cast<int>(workers_.size()) < target_;
        if (mayStart)
            spawnOne();
        for (Worker& w : workers_)
            handOut(w);
        if (workers_.empty()) {
            if (pending_.empty() || stopping_ || writeError_)
                break;
            continue;
        }

        std::vector<pollfd> fds;
        for (const Worker& w : workers_)
            for (int fd : {w.out, w.err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        const bool moreToStart =
            !stopping_ && !pending_.empty() && static_cast<int>(workers_.size()) < target_;
        const int ready = ::poll(fds.data(), fds.size(), moreToStart ? 0 : 100);
        if (ready > 0) {
            for (Worker& w : workers_) {
                for (bool isOut : {true, false}) {
                    int& fd = isOut ? w.out : w.err;
                    if (fd < 0)
                        continue;
                    const auto it = std::find_if(fds.begin(), fds.end(),
                                                 [&](const pollfd& p) { return p.fd == fd; });
                    if (it != fds.end() && (it->revents & (POLLIN | POLLHUP | POLLERR)))
                        read(w, fd, isOut);
                }
            }
        }
        checkSilence();
        // Workers whose output has ended are reaped; their unfinished match goes back.
        for (auto w = workers_.begin(); w != workers_.end();) {
            if (w->out >= 0 || w->err >= 0) {
                ++w;
                continue;
            }
            reap(*w);
            w = workers_.erase(w);
        }
    }
    printReady(true);
    summarise(std::chrono::duration<double>(Clock::now() - started).count());
    if (stopping_ && !writeError_)
        return kInterrupted;
    return failed_ ? 1 : 0;
}

}  // namespace

int runParallelMatches(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                       const std::atomic<bool>* stop) {
    // Writing to a worker that has just died must fail with EPIPE, not end the run.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    ParallelRun run(options, out, err);
    const int status = run.run(stop);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return status;
}

}  // namespace vantorel
