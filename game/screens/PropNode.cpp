#include "screens/PropNode.h"

#include <cstdio>
#include <string>

#include "battle/SpriteManager.h"
#include "battle/Tuning.h"
#include "engine/input/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/UIUtils.h"
#include "tables/PropTable.h"

namespace vantorel {

namespace {
constexpr const char* kLayoutFile = "PropNode.csb";
constexpr const char* kCellNames[3] = {"img_prop_1", "img_prop_2", "img_prop_3"};
constexpr const char* kNamePlateName = "img_prop_name";

// The cells climb tuning::kReelStep points a frame, 90 points apart; one that rises past the
// top slot goes to the bottom of the column.
constexpr float kCellSpacing = 90.0f;
constexpr float kTopY = 135.0f;
constexpr float kMiddleY = 45.0f;
constexpr float kBottomY = -45.0f;
constexpr float kSpinSeconds = 0.5f;

// "prop/propicon_<id>.png"; short enough for the string's inline buffer, so no allocation.
std::string iconFile(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "prop/propicon_%d.png", id);
    return name;
}

// "propName_<id>.png": words, so named bare and found in the language's folder.
std::string namePlateFile(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "propName_%d.png", id);
    return name;
}
}  // namespace

eng::RefPtr<PropNode> PropNode::createPropNode() {
    return createWith(eng::RefPtr<PropNode>(new PropNode()));
}

bool PropNode::init() {
    if (!eng::Node::init())
        return false;
    isChosen_ = false;
    initUI();
    scheduleUpdate();
    return true;
}

void PropNode::initUI() {
    isSpinning_ = false;
    spinTime_ = 0.0f;
    eng::RefPtr<eng::Node> layout = eng::loadLayout(kLayoutFile);
    if (!layout)
        return;
    addChild(layout.get());

    frame_ = dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(layout.get(), kPictureNode));
    if (frame_) {
        // The frame is a descendant of this node, so the handler never outlives it.
        frame_->setTouchHandler(
            [this](eng::Widget* sender, eng::TouchPhase phase) { dealButtonTouch(sender, phase); });
    }
    namePlate_ =
        dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(layout.get(), kNamePlateName));
    for (int i = 0; i < 3; ++i) {
        cells_[i] =
            dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(layout.get(), kCellNames[i]));
        if (cells_[i])
            cells_[i]->setSizeToTexture(true);
    }
}

eng::ImageView* PropNode::getCell(int index) const {
    if (index < 1 || index > 3)
        return nullptr;
    return cells_[index - 1];
}

void PropNode::setPropId(int id) {
    propId_ = id;
    int previous = id - 1;
    if (previous < 0)
        previous = kPropCount - 1;
    int next = id + 1;
    if (next > kPropCount - 1)
        next = 0;
    const int shown[3] = {previous, id, next};
    for (int i = 0; i < 3; ++i) {
        if (cells_[i])
            cells_[i]->loadTexture(iconFile(shown[i]));
    }
    // The name stays put while the icons spin: it is the dealt prop's from the start.
    if (namePlate_)
        namePlate_->loadTexture(namePlateFile(id));
    isSpinning_ = true;
}

void PropNode::update(float dt) {
    if (!isSpinning_)
        return;
    eng::ImageView* top = cells_[0];
    eng::ImageView* middle = cells_[1];
    eng::ImageView* bottom = cells_[2];
    const bool hasCells = top && middle && bottom;
    if (hasCells) {
        for (eng::ImageView* cell : cells_)
            cell->setPositionY(cell->getPositionY() + tuning::kReelStep);
        // In this order, each reading the positions the previous one may have changed.
        if (top->getPositionY() > kTopY)
            top->setPositionY(bottom->getPositionY() - kCellSpacing);
        if (bottom->getPositionY() > kTopY)
            bottom->setPositionY(middle->getPositionY() - kCellSpacing);
        if (middle->getPositionY() > kTopY)
            middle->setPositionY(top->getPositionY() - kCellSpacing);
    }

    spinTime_ += dt;
    if (spinTime_ > kSpinSeconds) {
        spinTime_ = 0.0f;
        isSpinning_ = false;
        // Whatever the cycle reached, the reel comes to rest with the dealt prop in the middle.
        if (hasCells) {
            top->setPositionY(kTopY);
            middle->setPositionY(kMiddleY);
            bottom->setPositionY(kBottomY);
        }
    }
}

void PropNode::dealButtonTouch(eng::Widget*, eng::TouchPhase phase) {
    if (isChosen_)
        return;
    // Choosing on the finger's first contact: a drag or a cancel that follows has already chosen.
    if (phase != eng::TouchPhase::Began)
        return;
    isChosen_ = true;
    SpriteManager::getInstance()->getProp(propId_);
}

}  // namespace vantorel
