#include "screens/ShopLayer.h"

#include <string>

#include "app/SceneManager.h"
#include "data/DataManager.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/ShopNode.h"
#include "tables/SkinTable.h"

namespace vantorel {

namespace {

constexpr const char* kLayoutFile = "ShopLayer.csb";
// Five cards at this step fill the strip's width: 5 * 240 = 1200, with the last card at x = 960.
// The step, the strip and kSkinCount change together.
constexpr float kCardSpacing = 240.0f;
constexpr eng::Size kStripSize{1200.0f, 540.0f};
constexpr float kPressedScale = 0.95f;

}  // namespace

eng::RefPtr<ShopLayer> ShopLayer::create() {
    return createWith(eng::RefPtr<ShopLayer>(new ShopLayer()));
}

eng::RefPtr<ShopLayer> ShopLayer::createLayer() {
    return createNamed<ShopLayer>(kLayerName);
}

bool ShopLayer::init() {
    if (!BaseLayer::init())
        return false;
    showShopItem();
    return true;
}

void ShopLayer::initData() {
    selectedSkinIndex_ = 1;
}

void ShopLayer::initUI() {
    eng::RefPtr<eng::Node> root = eng::loadLayout(kLayoutFile);
    if (!root)
        return;  // already reported
    addChild(root.get());
    shopScrollView_ =
        dynamic_cast<eng::ScrollView*>(UIUtils::seekNodeByName(root.get(), "scrollView_shop"));
    UIUtils::initButtonClick(root.get(), kCloseButton,
                             [this](eng::Widget* sender) { dealButtonClick(sender); });
}

void ShopLayer::refush(bool rebuild) {
    if (rebuild)
        showShopItem();
}

void ShopLayer::showShopItem() {
    if (!shopScrollView_)
        return;
    // Through the ScrollView: its child functions reach the inner container, which holds the
    // cards; Node's own would see only the container itself.
    shopScrollView_->removeAllChildren();
    // These raw pointers own nothing, so they are cleared along with the cards. A card that cannot
    // be created below leaves its slot null.
    shopNodes_.fill(nullptr);
    shopScrollView_->setInnerContainerSize(getVisibleSize());
    shopScrollView_->jumpToPercentHorizontal(0.0f);

    auto onTouch = [this](eng::Widget* sender, eng::TouchPhase phase) {
        dealButtonTouch(sender, phase);
    };
    const int inUse = DataManager::getInstance().getNowUseSkinIndex();
    for (int i = 0; i < kSkinCount; ++i) {
        const int skin = i + 1;
        eng::RefPtr<ShopNode> card = ShopNode::createShopNode(skin, onTouch);
        if (!card)
            continue;
        card->setPositionX(kCardSpacing * static_cast<float>(i));
        shopScrollView_->addChild(card.get());
        shopNodes_[static_cast<std::size_t>(i)] = card.get();
        if (skin == inUse) {
            card->setSelectStatus(true);
            selectedSkinIndex_ = skin;
        }
    }
    shopScrollView_->setInnerContainerSize(kStripSize);
}

// With skin 2 in use, choosing card 4 while it is not owned gives card 2 the plain background but
// leaves its mark, opens the offer for 4 and sets selectedSkinIndex_ to 4.
void ShopLayer::selectCard(int skinType) {
    // getShopNode indexes with skinType - 1 unchecked, so a tag outside 1..5 must stop here.
    if (skinType < 1 || skinType > kSkinCount)
        return;
    if (ShopNode* previous = getShopNode(selectedSkinIndex_))
        previous->setSelectStatus(false);
    ShopNode* card = getShopNode(skinType);
    // True when the skin is owned and has just been put in use: it alone shows the mark now.
    if (card && card->setSelectStatus(true)) {
        for (ShopNode* other : shopNodes_)
            if (other && other != card && other->isInUseShown())
                other->setUse(false);
    }
    // Even a card whose skin is not owned stays selected; the skin in use does not change.
    selectedSkinIndex_ = skinType;
}

void ShopLayer::dealButtonTouch(eng::Widget* sender, eng::TouchPhase phase) {
    if (!sender)
        return;
    const std::string& name = sender->getName();
    switch (phase) {
        case eng::TouchPhase::Began:
            SoundManager::getInstance().playBtnClickAudio();
            // A card chooses at touch-down, owned or not (a card not owned then offers its
            // pack); it does not swallow the touch, so a drag that starts on it still scrolls
            // the strip. The unlock button waits for the release.
            if (name == "select")
                selectCard(sender->getTag());
            else
                sender->setScale(kPressedScale);
            break;
        case eng::TouchPhase::Moved:
            break;
        case eng::TouchPhase::Ended:
            sender->setScale(1.0f);
            if (name == "buySkin")
                selectCard(sender->getTag());
            break;
        case eng::TouchPhase::Cancelled:
            sender->setScale(1.0f);
            break;
    }
}

void ShopLayer::dealButtonClick(eng::Widget* sender) {
    if (!sender)
        return;
    const std::string name = sender->getName();
    SoundManager::getInstance().playBtnClickAudio();
    if (name == kCloseButton)
        SceneManager::getInstance()->removeLayerByName(kLayerName);
}

}  // namespace vantorel
