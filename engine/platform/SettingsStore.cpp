#include "engine/platform/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/content/JsonText.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kLogTag = "settings";
// Temporary files older than this are leftovers whoever wrote them.
constexpr std::time_t kStaleTempSeconds = 60;

std::string joinPath(const std::string& dir, const char* rest) {
    if (!dir.empty() && dir.back() == '/')
        return dir + rest;
    return dir + '/' + rest;
}

std::string folderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? std::string(".") : dir;
}

// For messages: the player needs the full path to find the file.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return ".";
}

enum class ReadOutcome { Read, Absent, Failed };

// Reads the whole file into text. Absent is a first run; Failed leaves why in `why`. Opening
// without blocking keeps a FIFO in the file's place from stalling start-up; only a regular file
// of a sane size is read, so a link to /dev/zero can't fill memory.
ReadOutcome readWholeFile(FileSystem& files, const std::string& path, std::string& text,
                          std::string& why) {
    const int fd = files.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadOutcome::Absent;
        why = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    struct stat st;
    ReadOutcome outcome = ReadOutcome::Read;
    if (files.fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        outcome = ReadOutcome::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        outcome = ReadOutcome::Failed;
    } else if (st.st_size > SettingsStore::kMaxFileBytes) {
        why = "larger than " + std::to_string(SettingsStore::kMaxFileBytes) +
              " bytes, too large to be settings";
        outcome = ReadOutcome::Failed;
    }
    char buffer[16 * 1024];
    while (outcome == ReadOutcome::Read) {
        const ssize_t got = files.read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            why = std::strerror(errno);
            outcome = ReadOutcome::Failed;
        } else if (text.size() + static_cast<std::size_t>(got) >
                   static_cast<std::size_t>(SettingsStore::kMaxFileBytes)) {
            why = "grew beyond " + std::to_string(SettingsStore::kMaxFileBytes) +
                  " bytes while being read";
            outcome = ReadOutcome::Failed;
        } else {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    files.close(fd);  // nothing was written, so a failed close loses nothing
    return outcome;
}

bool writeAll(FileSystem& files, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = files.write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Like mkdir -p, but the usual case (the folder exists) costs one call; false with errno set
// when a folder could not be made.
bool createFolders(FileSystem& files, const std::string& dir) {
    if (files.mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const std::string parent = std::filesystem::path(dir).parent_path().string();
    if (parent.empty() || parent == dir || !createFolders(files, parent))
        return false;
    return files.mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// A temporary is named after the process writing it. One whose process is gone is a leftover
// of a crash; one older than a minute is stale whoever wrote it. Anything else may belong to
// another copy of the game writing the same profile right now.
bool isLeftover(const char* suffix, std::time_t modified, std::time_t now) {
    if (now - modified > kStaleTempSeconds)
        return true;
    char* end = nullptr;
    const long pid = std::strtol(suffix, &end, 10);
    if (end == suffix || *end != '-' || pid <= 0 || pid > INT_MAX)
        return false;
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string dir = folderOf(path);
    const std::string prefix = std::filesystem::path(path).filename().string() + ".tmp-";
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const std::string leftover = joinPath(dir, entry->d_name);
        struct stat st;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            isLeftover(entry->d_name + prefix.size(), st.st_mtime, now)) {
            ::unlink(leftover.c_str());
        }
    }
    ::closedir(listing);
}

// Puts value under key; false when the key already held exactly that.
bool storeValue(rapidjson::Document& doc, const std::string& key, rapidjson::Value value) {
    // A name that borrows key's characters: lookups need no copy.
    const rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
    if (doc.HasMember(name)) {
        rapidjson::Value& current = doc[name];
        if (current == value)
            return false;
        current = value;  // rapidjson assignment moves
        return true;
    }
    doc.AddMember(rapidjson::Value(key.data(), static_cast<rapidjson::SizeType>(key.size()),
                                   doc.GetAllocator()),
                  value, doc.GetAllocator());
    return true;
}

const rapidjson::Value* findValue(const rapidjson::Document& doc, const std::string& key) {
    const auto it = doc.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return it == doc.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

struct SettingsStore::State {
    rapidjson::Document doc;
    bool loaded = false;
    // The file holds exactly what memory holds, so setting a value again needs no write.
    bool fileMatchesMemory = false;
    // A corrupt file that could not be moved aside at load: never write over it.
    bool unreadableFileInPlace = false;
    std::string unreadableReason;
    // The file could not be read, so it may hold progress we never saw: hands off this run.
    bool readFailed = false;
    bool writeFailureReported = false;
    unsigned temporaryCounter = 0;
};

std::string SettingsStore::defaultFilePath() {
    if (const char* dir = std::getenv("VANTOREL_PROFILE_DIR"); dir != nullptr && *dir != '\0') {
        return joinPath(dir, "settings.json");
    }
    // Relative XDG paths are invalid by definition and would depend on the working folder.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return joinPath(data, "vantorel/settings.json");
    }
    return joinPath(homeFolder(), ".local/share/vantorel/settings.json");
}

SettingsStore::SettingsStore(std::string filePath, FileSystem& files)
    : path_(std::move(filePath)), files_(files), state_(std::make_unique<State>()) {
    state_->doc.SetObject();
}

void SettingsStore::installInMemory(std::optional<std::string> initial) {
    // A fresh process-wide store, told before its first read that it has no file.
    destroyInstance();
    SettingsStore& store = getInstance();
    std::lock_guard lock(store.mutex_);
    store.inMemory_ = true;
    store.path_.clear();
    store.initialText_ = std::move(initial);
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    const rapidjson::Value* value = findValue(state_->doc, key);
    return value != nullptr && value->IsBool() ? value->GetBool() : defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    const rapidjson::Value* value = findValue(state_->doc, key);
    // IsInt() is false for numbers outside int's range and for fractions.
    return value != nullptr && value->IsInt() ? value->GetInt() : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (storeValue(state_->doc, key, rapidjson::Value(value)) || !state_->fileMatchesMemory) {
        state_->fileMatchesMemory = false;
        save();
    }
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (storeValue(state_->doc, key, rapidjson::Value(value)) || !state_->fileMatchesMemory) {
        state_->fileMatchesMemory = false;
        save();
    }
}

void SettingsStore::ensureLoaded() {
    if (!state_->loaded)
        load();
}

void SettingsStore::load() {
    State& s = *state_;
    s.loaded = true;
    std::string text;
    if (inMemory_) {
        if (!initialText_)
            return;
        text = std::move(*initialText_);
        initialText_.reset();
        if (!parseSettings(text))
            logMessage(LogPriority::Error, kLogTag,
                       "the profile given is not settings; using defaults");
        return;
    }
    removeStaleTemporaries(path_);

    std::string why;
    switch (readWholeFile(files_, path_, text, why)) {
        case ReadOutcome::Absent:
            return;  // a first run: nothing saved yet
        case ReadOutcome::Failed:
            s.readFailed = true;
            logMessage(LogPriority::Error, kLogTag,
                       "could not read settings file %s (%s); leaving it as it is, playing on "
                       "with defaults and saving nothing in this run",
                       absolutePath(path_).c_str(), why.c_str());
            return;
        case ReadOutcome::Read:
            break;
    }

    std::string problem;
    if (parseSettings(text, &problem))
        return;
    s.unreadableFileInPlace = true;
    s.unreadableReason = problem;
    if (!moveAsideUnreadable()) {
        const int error = errno;
        logMessage(LogPriority::Error, kLogTag,
                   "settings file %s is unreadable (%s) and could not be moved aside (%s); "
                   "using defaults and leaving it untouched",
                   absolutePath(path_).c_str(), problem.c_str(), std::strerror(error));
    }
}

bool SettingsStore::parseSettings(const std::string& text, std::string* problem) {
    rapidjson::Document parsed;
    std::string why;
    if (const std::optional<JsonParseError> error = parseJson(text, parsed)) {
        why = "not valid JSON: " + error->what + " at line " +
              std::to_string(error->position.line) + ", column " +
              std::to_string(error->position.column);
    } else if (!parsed.IsObject()) {
        why = "not a JSON object";
    } else {
        state_->doc.Swap(parsed);
        state_->fileMatchesMemory = true;
        return true;
    }
    if (problem)
        *problem = why;
    return false;
}

// Renames the unreadable file out of the way and reports where it went. On failure errno
// tells why.
bool SettingsStore::moveAsideUnreadable() {
    // Enough for a player whose file breaks every second; beyond it something else is wrong.
    constexpr int kMaxAsideNames = 100;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path_ + ".corrupt-" + stamp;
    // Never replace an earlier copy: each one may be the only record of the player's progress.
    std::string target;
    for (int n = 0;; ++n) {
        if (n == kMaxAsideNames) {
            errno = EEXIST;
            return false;
        }
        target = n == 0 ? base : base + '-' + std::to_string(n);
        struct stat st;
        if (files_.lstat(target.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return false;  // can't tell whether the name is free, so don't risk it
        break;
    }
    if (files_.rename(path_.c_str(), target.c_str()) != 0)
        return false;

    state_->unreadableFileInPlace = false;
    logMessage(LogPriority::Error, kLogTag,
               "settings file %s is unreadable (%s); moved it to %s and using defaults",
               absolutePath(path_).c_str(), state_->unreadableReason.c_str(),
               absolutePath(target).c_str());
    return true;
}

void SettingsStore::save() {
    State& s = *state_;
    if (inMemory_) {
        s.fileMatchesMemory = true;  // memory is all there is
        return;
    }
    if (s.readFailed)
        return;  // said so at load
    if (s.unreadableFileInPlace && !moveAsideUnreadable()) {
        reportWriteFailure("the unreadable old file could not be moved aside",
                           std::strerror(errno));
        return;
    }
    const std::string dir = folderOf(path_);
    if (!createFolders(files_, dir)) {
        reportWriteFailure("could not create folder " + absolutePath(dir), std::strerror(errno));
        return;
    }
    std::string temp;
    if (!writeTemporary(dir, temp))
        return;
    if (files_.rename(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        files_.unlink(temp.c_str());
        reportWriteFailure("could not rename " + absolutePath(temp), std::strerror(error));
        return;
    }
    // The rename itself lives in the folder; sync it too or a power cut may undo it.
    // Until it is synced the new file is not safe, so nothing here counts as saved early.
    const int dirFd = files_.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) {
        reportWriteFailure("could not open folder " + absolutePath(dir) + " to sync it",
                           std::strerror(errno));
        return;
    }
    const bool synced = files_.fsync(dirFd) == 0 || errno == EINVAL;  // some file systems can't
    const int error = errno;
    files_.close(dirFd);
    if (!synced) {
        reportWriteFailure("could not sync folder " + absolutePath(dir), std::strerror(error));
        return;
    }
    s.fileMatchesMemory = true;
    s.writeFailureReported = false;  // a later, new failure is worth telling again
}

// Writes the settings to a new temporary file beside the real one and makes them durable;
// false (already reported, nothing left behind) when any step fails.
bool SettingsStore::writeTemporary(const std::string& dir, std::string& temp) {
    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> writer(json);
    state_->doc.Accept(writer);
    json.Put('\n');

    // A name of our own in the same folder, so the rename stays on one file system and two
    // copies of the game never write into the same temporary.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path_ + ".tmp-" + std::to_string(::getpid()) + '-' +
               std::to_string(state_->temporaryCounter++);
        fd = files_.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        reportWriteFailure("could not create a temporary file in " + absolutePath(dir),
                           std::strerror(errno));
        return false;
    }
    // write(2) goes straight from our buffer, so there is no stdio buffer to flush; fsync makes
    // the bytes durable before the rename publishes them.
    const char* step = nullptr;
    if (!writeAll(files_, fd, json.GetString(), json.GetSize()))
        step = "could not write";
    else if (files_.fsync(fd) != 0)
        step = "could not sync";
    if (step != nullptr) {
        const int error = errno;
        files_.close(fd);
        files_.unlink(temp.c_str());
        reportWriteFailure(std::string(step) + ' ' + absolutePath(temp), std::strerror(error));
        return false;
    }
    if (files_.close(fd) != 0) {
        const int error = errno;
        files_.unlink(temp.c_str());
        reportWriteFailure("could not close " + absolutePath(temp), std::strerror(error));
        return false;
    }
    return true;
}

void SettingsStore::reportWriteFailure(const std::string& what, const std::string& reason) {
    if (state_->writeFailureReported)
        return;
    state_->writeFailureReported = true;
    logMessage(LogPriority::Error, kLogTag,
               "could not save settings to %s (%s: %s); keeping them in memory for now",
               absolutePath(path_).c_str(), what.c_str(), reason.c_str());
}

}  // namespace eng
