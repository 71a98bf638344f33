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
    bone->displays_.resize(data.displays.size());
    bone->frames_ = data.displays;
    bone->show(data.display);
    return bone;
}

void Bone::pointPictureAt(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (index < 0 || slot >= frames_.size() || !frames_[slot] || displays_[slot])
        return;
    // The description's pictures share one sprite, made when the first is shown: a bone shows
    // one at a time, and switching the picture then allocates nothing.
    if (picture_) {
        picture_->setFrame(frames_[slot].get());
    } else if ((picture_ = Sprite::createWithFrame(frames_[slot].get()))) {
        picture_->setVisible(false);
        addChild(picture_);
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
    const bool showing = index == displayIndex_;
    if (Node* shown = showing ? shownDisplay() : nullptr; shown && shown != display)
        shown->setVisible(false);
    if (slot < frames_.size())
        frames_[slot] = nullptr;  // the game's display takes the slot
    if (displays_[slot] && displays_[slot] != display)
        removeChild(displays_[slot].get(), true);
    displays_[slot] = keep;
    display->setVisible(showing);
    if (display->getParent() != this)
        addChild(display);
}

void Bone::changeDisplay(int index, bool force) {
    if (index < -1 || index >= getDisplayCount())
        return;
    // Has to run before the switch: a pending frame applied afterwards could replace an unforced
    // choice at once.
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
    if (displayIndex_ < 0)
        return nullptr;
    const auto slot = static_cast<std::size_t>(displayIndex_);
    if (displays_[slot])
        return displays_[slot].get();
    return slot < frames_.size() && frames_[slot] ? picture_.get() : nullptr;
}

void Bone::show(int index) {
    if (index == displayIndex_)
        return;
    if (Node* shown = shownDisplay())
        shown->setVisible(false);
    pointPictureAt(index);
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
    // Clamped before the cast, since a value outside 0 to 255 would wrap; 127.6 rounds to 128.
    setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(pose.opacity, 0.0f, 255.0f))));
}

}  // namespace eng
