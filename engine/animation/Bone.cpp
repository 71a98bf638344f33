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
    for (std::size_t i = 0; i < data.displays.size(); ++i)
        bone->addDisplay(Sprite::createWithFrame(data.displays[i]).get(), static_cast<int>(i));
    bone->show(data.display);
    return bone;
}

void Bone::addDisplay(Node* display, int index) {
    if (!display || index < 0)
        return;
    RefPtr<Node> keep(display);  // it may be a display of ours already
    syncArmature();
    auto slot = static_cast<std::size_t>(index);
    if (slot >= displays_.size())
        displays_.resize(slot + 1);
    if (displays_[slot] && displays_[slot] != display)
        removeChild(displays_[slot], true);
    displays_[slot] = display;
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
