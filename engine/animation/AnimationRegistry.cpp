#include "engine/animation/AnimationRegistry.h"

#include <memory>

#include "engine/animation/ArmatureLoader.h"

namespace eng {

bool AnimationRegistry::addDescription(const std::string& fileName) {
    // The game registers a description before every creation; only the first one reads it.
    if (has(armatureNameOf(fileName)))
        return true;
    RefPtr<ArmatureData> data = loadArmatureData(fileName);
    if (!data)
        return false;
    // The key is a copy, so the description keeps its own name, which Armature::init reads.
    std::string name = data->name;
    descriptions_.emplace(std::move(name), std::move(data));
    return true;
}

ArmatureData* AnimationRegistry::find(std::string_view name) const {
    // The transparent hash allows a lookup by string_view without building a string.
    auto it = descriptions_.find(name);
    return it == descriptions_.end() ? nullptr : it->second.get();
}

}  // namespace eng
