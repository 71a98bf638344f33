#pragma once

// The player's settings: one JSON object of key -> true/false or integer, for example
//   {"musicOn":true,"bestScore":1200}
// kept in settings.json in the profile folder: $VANTOREL_PROFILE_DIR if set, else
// $XDG_DATA_HOME/vantorel/, else ~/.local/share/vantorel/. Entries of other types are kept
// as they are, so a newer game's settings survive an older one.
//
// Every change rewrites the whole file through a temporary file that is synced and renamed
// over it, so a crash leaves the old file or the new one. A file that was read whole but is
// not a settings object is renamed to settings.json.corrupt-<time> (kept for the player to
// rescue) and the defaults apply. A file that could not be read at all (no permission, an I/O
// error, not a regular file, larger than kMaxFileBytes) may still hold the player's progress:
// it stays where it is, the game runs on the values in memory, says so once and writes
// nothing for the rest of the run. A failed write keeps the value in memory, leaves the old
// file alone and is logged once; the game goes on.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Singleton.h"
#include "engine/platform/FileSystem.h"

namespace eng {

class SettingsStore : public Singleton<SettingsStore> {
  public:
    static SettingsStore& getInstance() { return instance(); }

    // Where getInstance() keeps the file, from the environment at the time of the call.
    static std::string defaultFilePath();
    // Makes getInstance() a store that keeps everything in memory and never touches a disk (a
    // throwaway profile: autoplay's, a replay's), starting from `initial` read as a settings
    // file would be, or from nothing. It lasts until destroyInstance().
    static void installInMemory(std::optional<std::string> initial);

    // A real profile is a few hundred bytes; anything this large is not one.
    static constexpr long kMaxFileBytes = 1 << 20;

    // Nothing is read until the first get or set. Every system call goes through files.
    explicit SettingsStore(std::string filePath, FileSystem& files = FileSystem::system());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // An absent key, or one holding another type, gives the caller's default.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setIntegerForKey(const std::string& key, int value);

    // Empty for a store in memory.
    const std::string& getFilePath() const { return path_; }
    bool isInMemory() const { return inMemory_; }

  private:
    friend Singleton<SettingsStore>;
    // The process's own store keeps its file where defaultFilePath() says.
    SettingsStore() : SettingsStore(defaultFilePath()) {}

    struct State;

    void ensureLoaded();
    void load();
    // Takes `text` as the settings when it is a settings object; else false with why.
    bool parseSettings(const std::string& text, std::string* problem = nullptr);
    bool moveAsideUnreadable();
    void save();
    bool writeTemporary(const std::string& dir, std::string& temp);
    void reportWriteFailure(const std::string& what, const std::string& reason);

    std::mutex mutex_;
    std::string path_;
    bool inMemory_ = false;
    std::optional<std::string> initialText_;
    FileSystem& files_;
    std::unique_ptr<State> state_;
};

}  // namespace eng
