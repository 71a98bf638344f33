#include "engine/animation/Armature.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/ArmatureLoader.h"
#include "engine/content/ContentError.h"

namespace eng {

Armature::Armature(RefPtr<ArmatureData> data) : data_(std::move(data)) {}

RefPtr<Armature> Armature::create(const std::string& name) {
    AnimationRegistry& registry = AnimationRegistry::getInstance();
    const std::string file = name + ".ExportJson";
    // Registered armatures are known by their stem, also when asked for with a folder.
    const std::string stem = armatureNameOf(file);
    if (!registry.has(stem) && !registry.addDescription(file))
        return nullptr;
    return createWith(RefPtr<Armature>(new Armature(RefPtr<ArmatureData>(registry.find(stem)))));
}

bool Armature::init() {
    setName(data_->name);
    bones_.reserve(data_->bones.size());
    for (const BoneData& boneData : data_->bones) {
        RefPtr<Bone> bone = Bone::create(boneData);
        addChild(bone, boneData.zOrder);
        bones_.push_back(std::move(bone));
    }
    return true;
}

int Armature::getAnimationIndex(std::string_view animationName) const {
    for (std::size_t i = 0; i < data_->animations.size(); ++i)
        if (data_->animations[i].name == animationName)
            return static_cast<int>(i);
    return -1;
}

Bone* Armature::getBone(std::string_view boneName) const {
    syncPose();
    int index = data_->findBone(boneName);
    return index < 0 ? nullptr : bones_[static_cast<std::size_t>(index)].get();
}

void Armature::setCompletionCallback(CompletionCallback callback) {
    catchUp();
    onComplete_ = std::move(callback);
    callbackReplaced_ = true;
    chooseTicking();
}

void Armature::play(int index, float blendTime, bool loop) {
    if (index < 0 || index >= getAnimationCount()) {
        reportContentError(data_->file, "has no animation " + std::to_string(index));
        return;
    }
    // Without a cross-fade the start poses every bone afresh, so an armature that ticks when
    // read leaves it (and the time owed by the animation it leaves) to the next reader.
    const bool startWhenRead = blendTime <= 0.0f && ticksWhenRead();
    // A cross-fade starts from the pose shown now, so bring it up to date first.
    if (!startWhenRead)
        syncPose();
    current_ = index;
    loop_ = loop;
    complete_ = false;
    playing_ = true;
    elapsed_ = 0.0f;
    blendTime_ = std::max(blendTime, 0.0f);
    blendElapsed_ = 0.0f;
    poseFrame_ = 0.0f;
    poseWeight_ = blendTime_ > 0 ? 0.0f : 1.0f;
    tickedUpTo_ = framesBegun();
    if (startWhenRead) {
        posePending_ = true;
        startPending_ = true;
    } else {
        for (auto& bone : bones_)
            bone->blendFrom_ = bone->pose_;
        // Shown at once, so a frame drawn before the next update already shows the new one.
        posePending_ = false;
        startPending_ = false;
        applyFrame(poseFrame_, poseWeight_, true);
    }
    startTicking();
}

void Armature::update(float dt) {
    advance(dt);
    tickedUpTo_ = framesBegun();
}

void Armature::catchUp() const {
    if (!ticking_ || updateScheduled_ || !isRunning())
        return;
    const std::uint64_t now = framesBegun();
    if (tickedUpTo_ == now)
        return;  // read again in the same frame
    // Reading changes nothing of what the armature is, as with syncPose; hence const.
    auto& self = const_cast<Armature&>(*this);
    const float step = latestFrameStep();
    // An animation that ends on the way stops the time (finish), and the rest is not owed.
    while (tickedUpTo_ < now && ticking_) {
        ++self.tickedUpTo_;
        self.advance(step);
    }
    self.tickedUpTo_ = now;
}

void Armature::advance(float dt) {
    if (!playing_)
        return;
    const AnimationData& animation = data_->animations[static_cast<std::size_t>(current_)];
    const float duration = animation.getDuration();
    elapsed_ += dt;
    blendElapsed_ += dt;
    bool ended = false;
    if (elapsed_ >= duration) {
        if (loop_) {
            elapsed_ = std::fmod(elapsed_, duration);
        } else {
            elapsed_ = duration;
            ended = true;
        }
    }
    float frame = ended ? static_cast<float>(animation.frameCount - 1) : elapsed_ * animation.fps;
    float weight = blendTime_ > 0 ? std::min(blendElapsed_ / blendTime_, 1.0f) : 1.0f;
    poseFrame_ = frame;
    poseWeight_ = weight;
    posePending_ = true;
    // A display the game switched without force holds only until the animation's next key, so
    // such a bone is posed at every frame, as if nothing waited.
    bool eager = !poseOnDemand_;
    for (std::size_t i = 0; i < bones_.size() && !eager; ++i)
        eager = bones_[i]->unforcedSwitch_;
    if (eager)
        syncPose();
    if (ended)
        finish();
}

void Armature::syncPose() const {
    catchUp();
    if (!posePending_)
        return;
    // Posing changes the bones (children), not what the armature is; hence const.
    auto& self = const_cast<Armature&>(*this);
    self.posePending_ = false;
    const bool starting = std::exchange(self.startPending_, false);
    self.applyFrame(poseFrame_, poseWeight_, starting);
}

void Armature::setPoseOnDemand(bool onDemand) {
    catchUp();
    poseOnDemand_ = onDemand;
    chooseTicking();
    if (!onDemand)
        syncPose();
}

bool Armature::isComplete() const {
    catchUp();
    return complete_;
}

float Armature::getPoseFrame() const {
    catchUp();
    return poseFrame_;
}

bool Armature::isPlainPose() const {
    catchUp();
    if (poseWeight_ < 1.0f)
        return false;
    // A start still to be posed clears the game's unforced switches.
    for (const auto& bone : bones_)
        if (bone->displayForced_ || (bone->unforcedSwitch_ && !startPending_))
            return false;
    return true;
}

void Armature::visit(Renderer& renderer, const AffineTransform& parentTransform,
                     std::uint8_t parentOpacity) {
    if (isVisible())
        syncPose();
    Node::visit(renderer, parentTransform, parentOpacity);
}

void Armature::applyFrame(float frame, float blendWeight, bool starting) {
    const AnimationData& animation = data_->animations[static_cast<std::size_t>(current_)];
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Bone& bone = *bones_[i];
        const BoneTrack& track = animation.tracks[i];
        BoneTrack::Sample sample;
        if (track.keys.empty())
            sample.display = data_->bones[i].display;  // an untracked bone rests
        else
            sample = track.sample(frame);
        bone.applyPose(blendWeight >= 1.0f
                           ? sample.pose
                           : BonePose::lerp(bone.blendFrom_, sample.pose, blendWeight));
        // Displays are set when the animation starts and at each key it reaches, so an
        // unforced switch by the game holds until then.
        if (starting || sample.key != bone.animatedKey_) {
            bone.animatedKey_ = sample.key;
            bone.unforcedSwitch_ = false;
            bone.showAnimatedDisplay(sample.display);
        }
    }
}

void Armature::finish() {
    playing_ = false;
    complete_ = true;
    stopTicking();
    if (!onComplete_)
        return;
    // The callback may replace itself or play again; keep the running one alive meanwhile.
    callbackReplaced_ = false;
    CompletionCallback running = std::move(onComplete_);
    running(*this, current_);
    if (!callbackReplaced_)
        onComplete_ = std::move(running);
}

void Armature::startTicking() {
    if (ticking_)
        return;
    ticking_ = true;
    // A frame begun from now on is owed, as a callback scheduled now would first run in it.
    tickedUpTo_ = framesBegun();
    chooseTicking();
}

void Armature::stopTicking() {
    if (!ticking_)
        return;
    ticking_ = false;
    chooseTicking();
}

void Armature::chooseTicking() {
    const bool wanted = ticking_ && !ticksWhenRead();
    if (wanted == updateScheduled_)
        return;
    updateScheduled_ = wanted;
    if (wanted)
        scheduleUpdate();
    else
        unscheduleUpdate();
}

void Armature::onEnter() {
    Node::onEnter();
    // Frames begun away from the scene are not owed: a scheduled update would have skipped them.
    tickedUpTo_ = framesBegun();
}

void Armature::onExit() {
    catchUp();
    Node::onExit();
}

void Armature::cleanup() {
    // Clean-up drops every per-frame callback; the next play schedules again.
    ticking_ = false;
    updateScheduled_ = false;
    Node::cleanup();
}

Rect Armature::getDisplayBoundingBox() const {
    syncPose();
    const AffineTransform& toParent = getNodeToParentTransform();
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& bone : bones_) {
        Node* display = bone->shownDisplay();
        if (!bone->isVisible() || !display || !display->isVisible())
            continue;
        AffineTransform t = toParent.concat(bone->getNodeToParentTransform())
                                .concat(display->getNodeToParentTransform());
        Size size = display->getContentSize();
        for (Vec2 corner : {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{0, size.height},
                            Vec2{size.width, size.height}}) {
            Vec2 p = t.apply(corner);
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!any)
        return Rect(getPosition(), Size());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace eng
