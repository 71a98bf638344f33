#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/ArmatureData.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

namespace eng {

class Armature;

// One bone of an armature: a node placed by the playing animation, holding numbered display
// slots of which at most one is shown. Slots are the description's frames, and whatever the
// game adds; a slot may be empty.
//
// Who decides what is shown: the animation's display keys, unless the game has switched the
// display with force. A forced switch holds through every animation until the game switches
// this bone again; an unforced one lasts until the animation reaches its next key of this bone
// or another animation starts.
class Bone : public Node {
  public:
    // Puts a display into slot `index`, replacing what was there; slots past the end are
    // created (empty) as needed. Shown at once when its slot is the one showing.
    void addDisplay(Node* display, int index);
    // Shows slot `index`, or nothing for -1; an index outside the slots does nothing.
    void changeDisplay(int index, bool force);

    int getDisplayIndex() const;
    // The node shown, or null when nothing is.
    Node* getDisplay() const;
    int getDisplayCount() const { return static_cast<int>(displays_.size()); }
    // True after a forced switch: the animation no longer changes this bone's display.
    bool isDisplayForced() const { return displayForced_; }

  private:
    friend class Armature;

    static RefPtr<Bone> create(const BoneData& data);
    Bone() = default;

    void show(int index);
    // Puts slot `index`'s description picture, if it shows one, into the shared sprite.
    void pointPictureAt(int index);
    // Brings the armature's pose up to date before a display is read.
    void syncArmature() const;
    Node* shownDisplay() const;  // getDisplay without the sync, for the armature's own use
    // From the animation: ignored while the game's forced choice holds.
    void showAnimatedDisplay(int index);
    // Places the bone at rest pose + `pose`.
    void applyPose(const BonePose& pose);

    // The game's displays by slot; null where the slot shows its description picture, or nothing.
    std::vector<RefPtr<Node>> displays_;
    // The description's pictures by slot; null where there is none or the game's display took it.
    std::vector<RefPtr<SpriteFrame>> frames_;
    RefPtr<Sprite> picture_;  // the one sprite that shows them (a child)
    int displayIndex_ = -1;
    bool displayForced_ = false;
    Vec2 restPosition_;
    BonePose pose_;        // what applyPose last set
    BonePose blendFrom_;   // the pose a cross-fade starts from
    int animatedKey_ = 0;  // the key of the playing animation whose display was last applied
    bool unforcedSwitch_ = false;  // the game switched the display without force, since that key
};

}  // namespace eng
