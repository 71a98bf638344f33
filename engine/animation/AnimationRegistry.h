#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/animation/ArmatureData.h"
#include "engine/base/Singleton.h"

namespace eng {

// The skeletal animation descriptions the game has registered, each read once. A description
// file "Archer01.ExportJson" is known afterwards by its stem, "Archer01", which is the name
// Armature::create takes.
class AnimationRegistry : public Singleton<AnimationRegistry> {
  public:
    // Armatures already made keep their descriptions through destroyInstance().
    static AnimationRegistry& getInstance() { return instance(); }

    // Reads and checks the file and loads its atlases, the first time only; true when its
    // armature is (now) known. A missing or broken file is reported once, naming it, and is
    // read again on the next call in case it has been fixed.
    bool addDescription(const std::string& fileName);
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Null when no description of that name was registered.
    ArmatureData* find(std::string_view name) const;
    void removeAll() { descriptions_.clear(); }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, RefPtr<ArmatureData>, NameHash, std::equal_to<>> descriptions_;
};

}  // namespace eng
