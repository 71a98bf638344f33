#pragma once

#include <optional>
#include <string>

namespace vantorel {

// A profile folder of its own for a run that must not touch the player's (autoplay, replays),
// removed with everything in it when the run ends.
class TemporaryProfile {
  public:
    TemporaryProfile();
    ~TemporaryProfile();
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;

    // Empty when no folder could be made.
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

// The profile file of a folder as it stands, or none when there is none.
std::optional<std::string> readProfileFile(const std::string& folder);
bool writeProfileFile(const std::string& folder, const std::string& bytes);
// Leaves the folder without a profile file (a run that started from none).
void removeProfileFile(const std::string& folder);

}  // namespace vantorel
