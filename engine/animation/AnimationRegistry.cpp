/*
 * Keeps one shared table of armature descriptions, created on first use and filled by
 * addDescription, which loads a file only when its stem is not yet known. Failed loads are not
 * stored, so a later call tries again.
 */
#include "engine/animation/AnimationRegistry.h"

#include <memory>

#include "engine/animation/ArmatureLoader.h"

namespace eng {

namespace {
std::unique_ptr<AnimationRegistry>& instanceSlot() {
    // A local static, so hasInstance and destroyInstance can look at the slot without creating a
    // registry.
    static std::unique_ptr<AnimationRegistry> instance;
    return instance;
}
}  // namespace

AnimationRegistry& AnimationRegistry::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<AnimationRegistry>();
    return *slot;
}

void AnimationRegistry::destroyInstance() {
    instanceSlot().reset();
}

bool AnimationRegistry::hasInstance() {
    return instanceSlot() != nullptr;
}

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
