#pragma once

#include "app/BaseLayer.h"

namespace eng {
class Button;
class ImageView;
class Widget;
}  // namespace eng

namespace vantorel {

// The gift dialog: one pack's picture, a claim button and a close button. Packs 0..7.
class GiftLayer : public BaseLayer {
  public:
    // The name the router finds the dialog by, and the nodes of "GiftLayer.csb" that code
    // outside the dialog reaches by name.
    static constexpr const char* kLayerName = "GiftLayer";
    static constexpr const char* kClaimButton = "btn_lingqu";
    static constexpr const char* kCloseBigButton = "btn_close_big";
    static constexpr const char* kCloseSmallButton = "btn_close_small";

    static eng::RefPtr<GiftLayer> create();
    // Null for packs 2 to 5 when the profile already owns that skin.
    static eng::RefPtr<GiftLayer> createLayer(int giftType);

    void initData() override;
    void initUI() override;
    void initGiftStatus(int giftType);
    void dealButtonClick(eng::Widget* sender);
    // The closing animation; after it the dialog is removed and, when `followUp`, the match is
    // resumed (or, for pack 7, ended).
    void closeLayer(bool followUp);

    int getGiftType() const { return giftType_; }
    bool isClosing() const { return closing_; }

  protected:
    bool init() override;

  private:
    GiftLayer() = default;

    eng::Node* panel_ = nullptr;  // "panel_gift"
    int giftType_ = 1;
    eng::Button* closeSmall_ = nullptr;
    eng::Button* closeBig_ = nullptr;
    eng::Button* claimButton_ = nullptr;
    eng::ImageView* giftImage_ = nullptr;
    eng::Layer* touchLayer_ = nullptr;
    eng::RefPtr<eng::TouchListener> dialogListener_;
    // Set by the first click that closes or claims: later clicks during the 0.2 s of closing
    // must not grant, close or end the match again.
    bool closing_ = false;
};

}  // namespace vantorel
