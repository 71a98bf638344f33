#include "engine/animation/Bone.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Armature.h"
#include "engine/sprite/Sprite.h"

namespace eng {

RefPtr<Bone> Bone::create(const BoneData& data) {
    RefPtr<Bone> bone = createWith(RefPtr<Bone>(new Bone()));
    bone->setName(data.name);
    bone->restPosition_ = data.position;
    bone->setPosition(data.position);
    // The description's pictures become sprites when first shown: most bones only ever show a
    // few of their slots (an arrow's effect shows 2 of 22), and every node costs its upkeep.
    bone->displays_.resize(data.displays.size());
    bone->pendingFrames_ = data.displays;
    bone->show(data.display);
    return bone;
}

void Bone::materialize(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (index < 0 || slot >= pendingFrames_.size() || !pendingFrames_[slot])
        return;
    RefPtr<SpriteFrame> frame = std::move(pendingFrames_[slot]);
    pendingFrames_[slot] = nullptr;
    if (RefPtr<Sprite> sprite = Sprite::createWithFrame(frame.get())) {
        displays_[slot] = sprite;
        sprite->setVisible(false);
        addChild(sprite);
    }
}

void Bone::addDisplay(Node* display, int index) {
    if (!display || index < 0)
        return;
    RefPtr<Node> keep(display);  // it may be a display of ours already
    syncArmature();
    auto slot = static_cast<std::size_t>(index);
    if (slot >= displays_.size())
        displays_.resize(slot + 1);
    if (slot < pendingFrames_.size())
        pendingFrames_[slot] = nullptr;  // the game's display takes the slot
    if (displays_[slot] && displays_[slot] != display)
        removeChild(displays_[slot].get(), true);
    displays_[slot] = keep;
    display->setVisible(index == displayIndex_);
    if (display->getParent() != this)
        addChild(display);
}

void Bone::changeDisplay(int index, bool force) {
    if (index < -1 || index >= getDisplayCount())
        return;
    syncArmature();
    displayForced_ = force;
    unforcedSwitch_ = !force;
    show(index);
}

void Bone::syncArmature() const {
    if (auto* armature = dynamic_cast<const Armature*>(getParent()))
        armature->syncPose();
}

int Bone::getDisplayIndex() const {
    syncArmature();
    return displayIndex_;
}

Node* Bone::getDisplay() const {
    syncArmature();
    return shownDisplay();
}

Node* Bone::shownDisplay() const {
    return displayIndex_ < 0 ? nullptr : displays_[static_cast<std::size_t>(displayIndex_)].get();
}

void Bone::show(int index) {
    if (index == displayIndex_)
        return;
    if (Node* shown = shownDisplay())
        shown->setVisible(false);
    materialize(index);
    displayIndex_ = index;
    if (Node* next = shownDisplay())
        next->setVisible(true);
}

void Bone::showAnimatedDisplay(int index) {
    if (!displayForced_)
        show(index);
}

void Bone::applyPose(const BonePose& pose) {
    pose_ = pose;
    setPosition(restPosition_ + pose.offset);
    setRotation(pose.rotation);
    setScale(pose.scale.x, pose.scale.y);
    setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(pose.opacity, 0.0f, 255.0f))));
}

}  // namespace eng
