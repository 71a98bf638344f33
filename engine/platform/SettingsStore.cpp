#include "engine/platform/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kLogTag = "settings";
// Temporary files older than this are leftovers of a crash. Younger ones may belong to another
// copy of the game writing the same profile right now.
constexpr std::time_t kStaleTempSeconds = 60;

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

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

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Reads the whole file; errno tells why when it returns nothing.
std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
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
            now - st.st_mtime > kStaleTempSeconds) {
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
    // An unreadable file that could not be moved aside at load: never write over it.
    bool unreadableFileInPlace = false;
    std::string unreadableReason;
    bool writeFailureReported = false;
};

SettingsStore& SettingsStore::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& instance = instanceSlot();
    if (!instance)
        instance = std::make_unique<SettingsStore>(defaultFilePath());
    return *instance;
}

void SettingsStore::destroyInstance() {
    std::lock_guard lock(instanceMutex());
    instanceSlot().reset();
}

bool SettingsStore::hasInstance() {
    std::lock_guard lock(instanceMutex());
    return instanceSlot() != nullptr;
}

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

SettingsStore::SettingsStore(std::string filePath)
    : path_(std::move(filePath)), state_(std::make_unique<State>()) {
    state_->doc.SetObject();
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
    removeStaleTemporaries(path_);

    std::string problem;
    if (const std::optional<std::string> text = readFile(path_)) {
        rapidjson::Document parsed;
        parsed.Parse(text->data(), text->size());
        if (parsed.HasParseError()) {
            problem = std::string("not valid JSON: ") +
                      rapidjson::GetParseError_En(parsed.GetParseError()) + " at byte " +
                      std::to_string(parsed.GetErrorOffset());
        } else if (!parsed.IsObject()) {
            problem = "not a JSON object";
        } else {
            s.doc.Swap(parsed);
            s.fileMatchesMemory = true;
            return;
        }
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return;  // a first run: nothing saved yet
    } else {
        problem = std::strerror(errno);
    }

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

// Renames the unreadable file out of the way and reports where it went. On failure errno
// tells why.
bool SettingsStore::moveAsideUnreadable() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path_ + ".corrupt-" + stamp;
    // Never replace an earlier copy: each one may be the only record of the player's progress.
    std::string target = base;
    for (int n = 1; pathExists(target); ++n)
        target = base + '-' + std::to_string(n);
    if (::rename(path_.c_str(), target.c_str()) != 0)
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
    if (s.unreadableFileInPlace && !moveAsideUnreadable()) {
        reportWriteFailure("the unreadable old file could not be moved aside",
                           std::strerror(errno));
        return;
    }

    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> writer(json);
    s.doc.Accept(writer);
    json.Put('\n');

    const std::string dir = folderOf(path_);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        reportWriteFailure("could not create folder " + absolutePath(dir), ec.message());
        return;
    }

    // A unique name in the same folder, so the rename below stays on one file system and two
    // copies of the game never write into the same temporary.
    std::string temp = path_ + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        reportWriteFailure("could not create a temporary file in " + absolutePath(dir),
                           std::strerror(errno));
        return;
    }
    // write(2) goes straight from our buffer, so there is no stdio buffer to flush; fsync makes
    // the bytes durable before the rename publishes them.
    const char* step = nullptr;
    if (!writeAll(fd, json.GetString(), json.GetSize())) {
        step = "could not write";
    } else if (::fsync(fd) != 0) {
        step = "could not sync";
    }
    if (step != nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        reportWriteFailure(std::string(step) + ' ' + absolutePath(temp), std::strerror(error));
        return;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        reportWriteFailure("could not close " + absolutePath(temp), std::strerror(error));
        return;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        reportWriteFailure("could not rename " + absolutePath(temp), std::strerror(error));
        return;
    }
    // The rename itself lives in the folder; sync it too or a power cut may undo it.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;  // some file systems can't
        const int error = errno;
        ::close(dirFd);
        if (!synced) {
            reportWriteFailure("could not sync folder " + absolutePath(dir), std::strerror(error));
            return;
        }
    }
    s.fileMatchesMemory = true;
    s.writeFailureReported = false;  // a later, new failure is worth telling again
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
