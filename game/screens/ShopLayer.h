#pragma once

#include <array>

#include "app/BaseLayer.h"

namespace eng {
class ScrollView;
class Widget;
enum class TouchPhase;
}  // namespace eng

namespace vantorel {

class ShopNode;

// The skin shop: a dialog with the five skin cards in a horizontally scrolling strip.
class ShopLayer : public BaseLayer {
  public:
    // The name the router finds the shop by, and its close button, which the desktop's
    // focus reaches by name.
    static constexpr const char* kLayerName = "ShopLayer";
    static constexpr const char* kCloseButton = "btn_close";

    static eng::RefPtr<ShopLayer> create();
    static eng::RefPtr<ShopLayer> createLayer();

    void initData() override;
    void initUI() override;
    void refush(bool rebuild);
    using BaseLayer::refush;
    void showShopItem();
    void dealButtonClick(eng::Widget* sender);
    void dealButtonTouch(eng::Widget* sender, eng::TouchPhase phase);

    int getSelectedSkinIndex() const { return selectedSkinIndex_; }
    ShopNode* getShopNode(int skinType) const {
        return shopNodes_[static_cast<std::size_t>(skinType - 1)];
    }
    eng::ScrollView* getScrollView() const { return shopScrollView_; }

  protected:
    bool init() override;

  private:
    ShopLayer() = default;
    void selectCard(int skinType);

    eng::ScrollView* shopScrollView_ = nullptr;
    std::array<ShopNode*, 5> shopNodes_{};  // children of the scroll view
    int selectedSkinIndex_ = 1;
};

}  // namespace vantorel
