#pragma once

#include "engine/scene/Node.h"

namespace eng {
class ImageView;
class Widget;
enum class TouchPhase;
}  // namespace eng

namespace vantorel {

// One reel of the prop choice: spins for half a second and stops with the dealt prop's icon in
// its middle cell; touching it picks the prop.
class PropNode : public eng::Node {
  public:
    // The reel's picture in "PropNode.csb": touching it picks the prop.
    static constexpr const char* kPictureNode = "img_prop";

    static eng::RefPtr<PropNode> createPropNode();
    void initUI();
    void setPropId(int id);
    void dealButtonTouch(eng::Widget* sender, eng::TouchPhase phase);
    void update(float dt) override;

    int getPropId() const { return propId_; }
    bool getIsChosen() const { return isChosen_; }
    bool getIsSpinning() const { return isSpinning_; }
    eng::ImageView* getCell(int index) const;  // 1 top, 2 middle, 3 bottom
    // The plate under the reel with the dealt prop's name.
    eng::ImageView* getNamePlate() const { return namePlate_; }

  protected:
    bool init() override;

  private:
    PropNode() = default;

    bool isChosen_ = false;
    int propId_ = 0;
    bool isSpinning_ = false;
    float spinTime_ = 0.0f;
    eng::ImageView* frame_ = nullptr;
    eng::ImageView* cells_[3] = {nullptr, nullptr, nullptr};
    eng::ImageView* namePlate_ = nullptr;
};

}  // namespace vantorel
