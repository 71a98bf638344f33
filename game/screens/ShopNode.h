#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace eng {
class Button;
class ImageView;
class Widget;
enum class TouchPhase;
}  // namespace eng

namespace vantorel {

// One card of the skin shop.
class ShopNode : public eng::Node {
  public:
    using TouchHandler = std::function<void(eng::Widget* sender, eng::TouchPhase phase)>;

    static eng::RefPtr<ShopNode> createShopNode(int skinType, TouchHandler onTouch);
    void setShopNodeState(int skinType, TouchHandler onTouch);
    // True only when the card was selected and its skin is owned (it became the skin in use).
    bool setSelectStatus(bool selected);
    void setUse(bool inUse);

    int getSkinType() const { return skinType_; }
    bool getIsOwned() const { return isOwned_; }
    bool getIsSelected() const { return isSelected_; }
    bool isInUseShown() const;
    eng::ImageView* getBackground() const { return background_; }
    eng::Button* getBuyButton() const { return buyButton_; }

  protected:
    bool init() override;

  private:
    ShopNode() = default;

    int skinType_ = 1;
    bool isOwned_ = false;
    bool isSelected_ = false;
    eng::ImageView* background_ = nullptr;   // "img_skinbg"
    eng::ImageView* nameImage_ = nullptr;    // "img_name"
    eng::ImageView* skinImage_ = nullptr;    // "img_skin"
    eng::ImageView* useMark_ = nullptr;      // "img_use"
    eng::ImageView* heartsImage_ = nullptr;  // "img_xue"
    eng::Button* buyButton_ = nullptr;       // "btn_buy"
};

}  // namespace vantorel
