#include "runs/MatchRuns.h"

#include <cstdio>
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
#include "runs/TemporaryProfile.h"

namespace vantorel {

namespace {

// Where the player's own profile lives, --profile included.
std::string profileFolderFor(const LaunchOptions& options) {
    return options.profileDir ? *options.profileDir : profileFolder();
}

// The profile folder asked for, else a new temporary one ("" when none could be made).
std::string chooseProfile(LaunchOptions& options, std::unique_ptr<TemporaryProfile>& temporary) {
    if (options.profileDir)
        return *options.profileDir;
    temporary = std::make_unique<TemporaryProfile>();
    options.profileDir = temporary->folder();
    return temporary->folder();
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
        // they play on a copy of their own.
        startingProfile = readProfileFile(*options_.profileDir);
        options_.profileDir.reset();
    }
    const std::string folder =
        options_.autoplay ? chooseProfile(options_, temporary_) : profileFolderFor(options_);
    if (folder.empty()) {
        error = "no temporary profile folder could be made";
        return false;
    }
    if (!options_.seed)
        options_.seed = static_cast<long>(std::time(nullptr));
    if (options_.json) {
        json_.open(*options_.json, std::ios::trunc);
        if (!json_) {
            error = *options_.json + ": cannot be written";
            return false;
        }
    }
    if (startingProfile && !writeProfileFile(folder, *startingProfile)) {
        error = "the starting profile could not be copied";
        return false;
    }
    profileFolder_ = folder;
    profileBytes_ = readProfileFile(folder);
    return true;
}

std::optional<int> MatchRun::nextWorkerMatch() {
    const std::optional<int> index = readNextMatch();
    if (!index)
        return index;
    // Items won or spent in the worker's earlier matches must not reach this one: its line is
    // to depend on its seed and the starting profile alone.
    if (profileBytes_)
        writeProfileFile(profileFolder_, *profileBytes_);
    else
        removeProfileFile(profileFolder_);
    eng::SettingsStore::destroyInstance();
    DataManager::getInstance().reloadProfile();
    return index;
}

GameApplication* MatchRun::startGame(std::string& error) {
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
            settings,
            [this](const MatchResult& result) {
                *out_ << formatMatchLine(result) << std::endl;
                if (json_.is_open()) {
                    MatchResult measured = result;
                    measured.liveObjects = liveAtStart_;
                    measured.residentKb = eng::residentMemoryKilobytes();
                    json_ << formatMatchJson(measured) << std::endl;
                }
            },
            recorder_.get());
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
    if (recorder_) {
        std::string error;
        if (!recorder_->finish(error)) {
            err << "vantorel: " << error << '\n';
            status = status ? status : 1;
        }
    }
    return status;
}

ReplayRun::ReplayRun() = default;
ReplayRun::~ReplayRun() = default;

bool ReplayRun::prepare(const LaunchOptions& options, std::string& error) {
    recording_ = readRecording(*options.replay, kProgramVersion, error);
    if (!recording_)
        return false;
    // The run starts where the recorded one did, in a profile folder of its own so that the
    // player's profile is never touched.
    options_ = options;
    options_.profileDir.reset();
    const std::string folder = chooseProfile(options_, temporary_);
    if (folder.empty() ||
        (recording_->profile && !writeProfileFile(folder, *recording_->profile))) {
        error = "no temporary profile folder could be made";
        return false;
    }
    options_.seed = recording_->seed;
    options_.language = recording_->language;
    return true;
}

GameApplication* ReplayRun::startGame() {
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
    out << "replay " << file << ": " << recording_->frames << " frames, every state hash matched\n";
    return 0;
}

}  // namespace vantorel
