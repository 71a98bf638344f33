#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ArmatureData.h"
#include "engine/animation/Bone.h"
#include "engine/scene/Node.h"

namespace eng {

// A skeletal animation on the screen: its bones are child nodes drawn in bone z-order, posed
// each frame by the animation playing. Animations are numbered in description order.
//
// Time advances through update(dt), scheduled while an animation runs; a play that has ended
// costs nothing per frame.
//
// Posing on demand (setPoseOnDemand) is for armatures that only serve drawing: the bones are
// posed when something needs them (drawing, getBone, getDisplayBoundingBox, a bone's display, the
// next play), from the same frame, so what is drawn or read is what eager posing would have
// given. Without a completion callback such an armature also keeps no per-frame callback: it
// notes the frames the scheduler begins and, when read or drawn, plays the time it owes one
// frame at a time with the latest step (the game steps at a fixed rate), so what is read is what
// a scheduled update would have left; while nobody looks it costs nothing per frame. A bone
// pointer kept across frames sees its pose only through those calls.
class Armature : public Node {
  public:
    // Called once when an animation played without looping reaches its end.
    using CompletionCallback = std::function<void(Armature& armature, int animationIndex)>;

    // The armature of a registered description ("Archer01"); an unregistered name reads
    // "<name>.ExportJson" first ("anim/Archer01" reads "anim/Archer01.ExportJson"). Null, with one
    // report naming the file, when the description is missing or broken.
    static RefPtr<Armature> create(const std::string& name);

    // Starts animation `index` from its first frame, even when it is the one playing. A
    // positive blendTime cross-fades the bones from where they are to the new animation over
    // that many seconds (displays switch at once). Without looping the last frame stays once
    // it is reached. An index outside the animations does nothing but a report.
    void play(int index, float blendTime = 0.0f, bool loop = true);
    // -1 until the first play.
    int getCurrentAnimationIndex() const { return current_; }
    int getAnimationCount() const { return static_cast<int>(data_->animations.size()); }
    // -1 when there is no animation of that name.
    int getAnimationIndex(std::string_view animationName) const;
    bool isLooping() const { return loop_; }
    // True once an animation played without looping has reached its end, until the next play.
    bool isComplete() const;
    void setCompletionCallback(CompletionCallback callback);

    // Null when the armature has no bone of that name. Brings the pose up to date.
    Bone* getBone(std::string_view boneName) const;
    // The (fractional) frame of the playing animation that the pose shows, applied or not yet.
    float getPoseFrame() const;
    // True while the pose is a plain frame of the animation: no cross-fade under way and no
    // display switched by the game. Such a pose depends on the animation and frame alone.
    bool isPlainPose() const;
    // Applies the frame noted by the last update, if it has not been applied yet.
    void syncPose() const;
    void setPoseOnDemand(bool onDemand);
    bool isPoseOnDemand() const { return poseOnDemand_; }
    const std::string& getArmatureName() const { return data_->name; }

    // The box enclosing the displays shown now, in the parent's space (as getBoundingBox()
    // is); an empty box at the position when nothing is shown.
    Rect getDisplayBoundingBox() const;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

  private:
    explicit Armature(RefPtr<ArmatureData> data);
    bool init() override;

    void startTicking();
    void stopTicking();
    // Time advances by frames noted rather than by a scheduled update.
    bool ticksWhenRead() const { return poseOnDemand_ && !onComplete_; }
    // Plays the frames begun since the time was last brought up to date (ticksWhenRead only).
    void catchUp() const;
    // Switches between a scheduled update and catching up, as ticksWhenRead says now.
    void chooseTicking();
    // One frame of the animation: what update does.
    void advance(float dt);
    // Poses every bone for `frame` of the current animation, blended by `blendWeight`;
    // `starting` also puts the bones the animation does not key into their rest display.
    void applyFrame(float frame, float blendWeight, bool starting);
    void finish();

    RefPtr<ArmatureData> data_;
    std::vector<RefPtr<Bone>> bones_;  // description order; animation tracks use it
    int current_ = -1;
    bool loop_ = true;
    bool playing_ = false;
    bool complete_ = false;
    bool ticking_ = false;          // the time is running (an animation plays)
    bool updateScheduled_ = false;  // ... through a scheduled update
    // Frames begun when the time was last brought up to date.
    std::uint64_t tickedUpTo_ = 0;
    float elapsed_ = 0.0f;
    float blendTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    // The pose last reached; applied unless posePending_.
    float poseFrame_ = 0.0f;
    float poseWeight_ = 1.0f;
    bool posePending_ = false;
    bool startPending_ = false;  // ... and is the start of an animation (see play)
    bool poseOnDemand_ = false;
    CompletionCallback onComplete_;
    bool callbackReplaced_ = false;
};

}  // namespace eng
