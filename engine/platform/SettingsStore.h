#pragma once

// The player's settings: one JSON object of key -> true/false or integer, for example
//   {"musicOn":true,"bestScore":1200}
// kept in settings.json in the profile folder: $VANTOREL_PROFILE_DIR if set, else
// $XDG_DATA_HOME/vantorel/, else ~/.local/share/vantorel/. Entries of other types are kept
// as they are, so a newer game's settings survive an older one.
//
// Every change rewrites the whole file through a temporary file that is synced and renamed
// over it, so a crash leaves the old file or the new one. A file that can't be read or parsed
// is renamed to settings.json.corrupt-<time> (kept for the player to rescue) and the defaults
// apply. A failed write keeps the value in memory, leaves the old file alone and is logged
// once; the game goes on.

#include <memory>
#include <mutex>
#include <string>

namespace eng {

class SettingsStore {
  public:
    static SettingsStore& getInstance();
    static void destroyInstance();
    // True while an instance exists (the teardown's test asks).
    static bool hasInstance();

    // Where getInstance() keeps the file, from the environment at the time of the call.
    static std::string defaultFilePath();

    // Nothing is read until the first get or set.
    explicit SettingsStore(std::string filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // An absent key, or one holding another type, gives the caller's default.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setIntegerForKey(const std::string& key, int value);

    const std::string& getFilePath() const { return path_; }

  private:
    struct State;

    void ensureLoaded();
    void load();
    bool moveAsideUnreadable();
    void save();
    void reportWriteFailure(const std::string& what, const std::string& reason);

    std::mutex mutex_;
    std::string path_;
    std::unique_ptr<State> state_;
};

}  // namespace eng
