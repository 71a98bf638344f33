#include "runs/MatchRuns.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "app/GameApplication.h"
#include "app/GameStart.h"
#include "data/DataManager.h"
#include "engine/base/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/SettingsStore.h"
#include "replay/InputRecorder.h"
#include "replay/Replayer.h"
#include "runs/AutoplaySession.h"
#include "runs/MatchReport.h"
#include "runs/ProfileFiles.h"

namespace vantorel {

namespace {

// Where the player's own profile lives, --profile included.
std::string profileFolderFor(const LaunchOptions& options) {
    return options.profileDir ? *options.profileDir : profileFolder();
}

// Folders that killed runs of older versions left in the temporary directory, idle this long,
// are swept by the next run that would have made one.
constexpr std::time_t kStaleRunFolderSeconds = 60 * 60;

void sweepLeftoverRunFolders() {
    sweepStaleRunFolders(temporaryDirectory(), kStaleRunFolderSeconds);
}

// A worker is handed the indices of its matches one line at a time; the end of its input ends
// its run.
std::optional<int> readNextMatch() {
    std::string line;
    int index = 0;
    if (!std::getline(std::cin, line) || std::sscanf(line.c_str(), "%d", &index) != 1 || index < 0)
        return std::nullopt;
    return index;
}

}  // namespace

MatchRun::MatchRun() = default;
MatchRun::~MatchRun() = default;

bool MatchRun::prepare(const LaunchOptions& options, std::ostream& out, std::string& error) {
    options_ = options;
    out_ = &out;
    matches_ = options.matches.value_or(1);
    std::optional<std::string> startingProfile;
    if (options_.worker && options_.profileDir) {
        // Workers start every match from the --profile folder as it was and never write it:
        // they play on a copy of their own, in memory.
        startingProfile = readProfileFile(*options_.profileDir);
        options_.profileDir.reset();
    }
    // Autoplay's throwaway profile lives in memory: nothing on disk to sync, or to leave behind.
    profileInMemory_ = options_.autoplay && !options_.profileDir;
    if (profileInMemory_)
        sweepLeftoverRunFolders();
    if (!options_.seed)
        options_.seed = static_cast<long>(std::time(nullptr));
    if (options_.json && !json_.open(*options_.json, error))
        return false;
    profileBytes_ =
        profileInMemory_ ? startingProfile : readProfileFile(profileFolderFor(options_));
    return true;
}

void MatchRun::report(const MatchResult& result) {
    *out_ << formatMatchLine(result) << std::endl;
    if (!*out_ && !outFailed_) {
        outFailed_ = true;
        outError_ = errno;
    }
    if (json_.isOpen()) {
        MatchResult measured = result;
        measured.liveObjects = liveAtStart_;
        measured.residentKb = eng::residentMemoryKilobytes();
        json_.write(formatMatchJson(measured) + '\n');
        json_.flush();  // a line a match, for whoever follows the file
    }
}

std::optional<int> MatchRun::nextWorkerMatch() {
    const std::optional<int> index = readNextMatch();
    if (!index)
        return index;
    // Items won or spent in the worker's earlier matches must not reach this one: its line is
    // to depend on its seed and the starting profile alone.
    eng::SettingsStore::installInMemory(profileBytes_);
    DataManager::getInstance().reloadProfile();
    return index;
}

GameApplication* MatchRun::startGame(std::string& error) {
    if (profileInMemory_)
        eng::SettingsStore::installInMemory(profileBytes_);
    GameApplication* application = vantorel::startGame(options_);
    if (options_.record) {
        // Made now: its frames count from here, and the language is settled.
        recorder_ = std::make_unique<InputRecorder>();
        Recording header;
        header.program = kProgramVersion;
        header.seed = *options_.seed;
        header.language = eng::getLanguageCode();
        header.profile = profileBytes_;
        header.note =
            options_.autoplay
                ? "autoplay matches " + std::to_string(matches_) +
                      (options_.fireMode ? " fire-mode " + std::to_string(*options_.fireMode) : "")
                : "played";
        if (!recorder_->open(*options_.record, header, error)) {
            recorder_.reset();
            return nullptr;
        }
    }
    if (options_.autoplay) {
        AutoplaySession::Settings settings;
        settings.matches = matches_;
        settings.fireMode = options_.fireMode;
        settings.seed = *options_.seed;
        if (options_.worker) {
            settings.nextMatch = [this] { return nextWorkerMatch(); };
            settings.freshEachMatch = true;
        }
        session_ = std::make_unique<AutoplaySession>(
            settings, [this](const MatchResult& result) { report(result); }, recorder_.get());
    }
    return application;
}

eng::StepObserver& MatchRun::observer() {
    if (session_)
        return *session_;
    if (recorder_)
        return *recorder_;
    return idle_;
}

bool MatchRun::isDone() const {
    return session_ && session_->isDone();
}

void MatchRun::matchBegan() {
    liveAtStart_ = eng::Ref::liveCount();
}

int MatchRun::matchesStarted() const {
    return session_ ? session_->matchesStarted() : 0;
}

int MatchRun::matchesReported() const {
    return session_ ? session_->matchesReported() : 0;
}

int MatchRun::finish(int status, std::ostream& err) {
    const auto failed = [&](const std::string& what) {
        err << "vantorel: " << what << '\n';
        status = status ? status : 1;
    };
    std::string error;
    if (recorder_ && !recorder_->finish(error))
        failed(error);
    if (json_.isOpen() && !json_.close(error))
        failed(error);
    out_->flush();
    if (!*out_ && !outFailed_) {
        outFailed_ = true;
        outError_ = errno;
    }
    if (outFailed_)
        failed(std::string("the match lines could not be written to the standard output (") +
               std::strerror(outError_ ? outError_ : EIO) + ")");
    return status;
}

ReplayRun::ReplayRun() = default;
ReplayRun::~ReplayRun() = default;

bool ReplayRun::prepare(const LaunchOptions& options, std::string& error,
                        const std::atomic<bool>* stop) {
    recording_ = readRecording(*options.replay, kProgramVersion, error, stop);
    if (!recording_)
        return false;
    // The run starts where the recorded one did, from the recorded profile kept in memory, so
    // that the player's profile is never touched and nothing is left on disk.
    sweepLeftoverRunFolders();
    options_ = options;
    options_.profileDir.reset();
    options_.seed = recording_->seed;
    options_.language = recording_->language;
    return true;
}

GameApplication* ReplayRun::startGame() {
    eng::SettingsStore::installInMemory(recording_->profile);
    return vantorel::startGame(options_);
}

eng::StepObserver& ReplayRun::observer() {
    if (!replayer_)
        replayer_ = std::make_unique<Replayer>(*recording_);
    return *replayer_;
}

bool ReplayRun::isFinished() const {
    return replayer_ && replayer_->isFinished();
}

int ReplayRun::report(std::ostream& out, std::ostream& err) const {
    const std::string& file = *options_.replay;
    if (!replayer_)
        return 1;
    if (const auto& m = replayer_->mismatch()) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the match differs from the recording at frame %llu (recorded %016llx, "
                      "replayed %016llx)",
                      static_cast<unsigned long long>(m->frame),
                      static_cast<unsigned long long>(m->recorded),
                      static_cast<unsigned long long>(m->replayed));
        err << "vantorel: " << file << ": " << line << '\n';
        return 1;
    }
    if (replayer_->framesPlayed() < recording_->frames) {
        err << "vantorel: " << file << ": stopped at frame " << replayer_->framesPlayed() << " of "
            << recording_->frames << '\n';
        return 1;
    }
    out << "replay " << file << ": " << recording_->frames << " frames, every state hash matched"
        << std::endl;
    if (!out) {
        err << "vantorel: the result could not be written to the standard output ("
            << std::strerror(errno ? errno : EIO) << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace vantorel
