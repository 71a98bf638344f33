/*
 * Turns a skin number into a shop card: its pictures, its touch targets and what selecting it
 * leads to. init loads the layout and stores the widgets, then setShopNodeState fills them for one
 * skin, so the factory runs them in that order. Ownership is read in setShopNodeState, and
 * setSelectStatus later relies on that stored answer to either put the skin in use or open a gift
 * dialog. The selected background and the in-use mark are switched separately, because a selected
 * skin need not be owned.
 */
#include "screens/ShopNode.h"

#include <string>

#include "app/SceneManager.h"
#include "data/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/UIUtils.h"
#include "screens/GiftLayer.h"

namespace vantorel {

namespace {

constexpr const char* kLayoutFile = "ShopNode.csb";
constexpr const char* kSelectedBackground = "shangdi.png";
constexpr const char* kPlainBackground = "shangdi1.png";
constexpr const char* kUnlockPicture = "libaotu_03.png";

std::string numbered(const char* before, int number, const char* after) {
    return before + std::to_string(number) + after;
}

// Null when the name is not found or the widget is of another type, hence the null tests on the
// stored widgets.
template <class T>
T* find(eng::Node* root, const char* name) {
    return dynamic_cast<T*>(UIUtils::seekNodeByName(root, name));
}

}  // namespace

eng::RefPtr<ShopNode> ShopNode::createShopNode(int skinType, TouchHandler onTouch) {
    eng::RefPtr<ShopNode> node = createWith(eng::RefPtr<ShopNode>(new ShopNode()));
    if (node)
        node->setShopNodeState(skinType, std::move(onTouch));
    return node;
}

bool ShopNode::init() {
    if (!eng::Node::init())
        return false;
    eng::RefPtr<eng::Node> root = eng::loadLayout(kLayoutFile);
    if (!root)
        return true;  // already reported; an empty card is inert rather than fatal
    addChild(root.get());

    background_ = find<eng::ImageView>(root.get(), "img_skinbg");
    nameImage_ = find<eng::ImageView>(root.get(), "img_name");
    skinImage_ = find<eng::ImageView>(root.get(), "img_skin");
    useMark_ = find<eng::ImageView>(root.get(), "img_use");
    heartsImage_ = find<eng::ImageView>(root.get(), "img_xue");
    buyButton_ = find<eng::Button>(root.get(), "btn_buy");

    if (buyButton_)
        buyButton_->loadNormalTexture(kUnlockPicture);
    // These three change picture per skin, and the pictures differ in size.
    for (eng::ImageView* image : {heartsImage_, nameImage_, skinImage_})
        if (image)
            image->setSizeToTexture(true);
    return true;
}

void ShopNode::setShopNodeState(int skinType, TouchHandler onTouch) {
    skinType_ = skinType;
    // A snapshot: a skin unlocked later goes unnoticed until this runs again, as it does when the
    // shop builds new cards.
    isOwned_ = DataManager::getInstance().getSkinBuyedBySkinType(skinType);

    // The shop tells its touchables apart by name and finds the card by tag.
    if (background_) {
        background_->setTag(skinType);
        background_->setName("select");
        // Copied here because the button below takes the handler by move; the copy has to come
        // first.
        background_->setTouchHandler(onTouch);
        // A drag that starts on a card must still scroll the strip.
        background_->setSwallowTouches(false);
        background_->setTouchEnabled(!isSelected_);
    }
    if (buyButton_) {
        buyButton_->setTag(skinType);
        buyButton_->setName("buySkin");
        buyButton_->setTouchHandler(std::move(onTouch));
        if (isOwned_)
            buyButton_->setVisible(false);
    }

    if (skinImage_)
        skinImage_->loadTexture(numbered("skin_", skinType, ".png"));
    if (nameImage_)
        nameImage_->loadTexture(numbered("skinName_", skinType, ".png"));
    if (heartsImage_) {
        // The number leads in this file name: an hp of 4 gives "4xue.png".
        const int hearts = DataManager::getInstance().getFigureDataByArcherType(skinType).hp;
        heartsImage_->loadTexture(numbered("", hearts, "xue.png"));
    }
}

bool ShopNode::setSelectStatus(bool selected) {
    isSelected_ = selected;
    if (background_) {
        // A selected card's background takes no further touches, so it cannot open the gift dialog
        // a second time.
        background_->setTouchEnabled(!selected);
        background_->loadTexture(selected ? kSelectedBackground : kPlainBackground);
    }
    if (!selected)
        return false;
    if (isOwned_) {
        setUse(true);
        return true;
    }
    // The pack that unlocks this skin.
    SceneManager::getInstance()->addDialog(GiftLayer::createLayer(skinType_).get());
    return false;
}

// Only true reaches DataManager; false just hides the mark. So selectCard can clear the other
// cards after the new skin is stored without undoing the choice.
void ShopNode::setUse(bool inUse) {
    if (inUse)
        DataManager::getInstance().setNowUseSkinIndex(skinType_);
    if (useMark_)
        useMark_->setVisible(inUse);
}

bool ShopNode::isInUseShown() const {
    return useMark_ && useMark_->isVisible();
}

}  // namespace vantorel
