#include "screens/GiftLayer.h"

#include <string>

#include "app/SceneManager.h"
#include "data/DataManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "tables/GiftPackTable.h"

namespace vantorel {

namespace {

constexpr const char* kLayoutFile = "GiftLayer.csb";
constexpr const char* kContent = "img_gift";
constexpr float kDialogDuration = 0.2f;
constexpr eng::Size kTouchLayerSize{1024.0f, 576.0f};

// Inside the panel: the touch layer lies beneath the picture, the close buttons above it.
constexpr int kTouchLayerZ = 1;
constexpr int kPictureZ = 2;
constexpr int kCloseButtonZ = 3;

}  // namespace

eng::RefPtr<GiftLayer> GiftLayer::create() {
    return createWith(eng::RefPtr<GiftLayer>(new GiftLayer()));
}

eng::RefPtr<GiftLayer> GiftLayer::createLayer(int giftType) {
    // A skin already owned is never offered again.
    if (isSkinPack(giftType) &&
        DataManager::getInstance().getSkinBuyedBySkinType(findGiftPack(giftType)->skin))
        return nullptr;
    eng::RefPtr<GiftLayer> layer = createNamed<GiftLayer>(kLayerName);
    if (layer)
        layer->initGiftStatus(giftType);
    return layer;
}

bool GiftLayer::init() {
    if (!BaseLayer::init())
        return false;
    UIUtils::showDialog(panel_, kContent, kDialogDuration);

    dialogListener_ = eng::TouchListener::create();
    dialogListener_->setSwallowTouches(false);
    dialogListener_->onBegan = [](const eng::Touch&) { return true; };
    dialogListener_->onMoved = [](const eng::Touch&) {};
    dialogListener_->onEnded = [](const eng::Touch&) {};
    eng::Node* owner = touchLayer_ ? static_cast<eng::Node*>(touchLayer_) : this;
    eng::Director::getInstance()->getInputDispatcher().addListener(dialogListener_.get(), owner);
    return true;
}

void GiftLayer::initData() {
    giftType_ = 1;
}

void GiftLayer::initUI() {
    eng::RefPtr<eng::Node> root = eng::loadLayout(kLayoutFile);
    if (!root)
        return;  // already reported; the dialog shows nothing
    addChild(root.get());
    panel_ = root->getChildByName("panel_gift");

    auto onClick = [this](eng::Widget* sender) { dealButtonClick(sender); };
    closeSmall_ = UIUtils::initButtonClick(root.get(), kCloseSmallButton, onClick);
    closeBig_ = UIUtils::initButtonClick(root.get(), kCloseBigButton, onClick);
    for (eng::Button* close : {closeSmall_, closeBig_})
        if (close)
            close->setLocalZOrder(kCloseButtonZ);
    claimButton_ = UIUtils::initButtonClick(root.get(), kClaimButton, onClick);

    giftImage_ = dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(root.get(), kContent));
    if (giftImage_)
        giftImage_->setSizeToTexture(true);

    if (panel_) {
        eng::RefPtr<eng::Layer> touchLayer = eng::Layer::create();
        touchLayer->setContentSize(kTouchLayerSize);
        panel_->addChild(touchLayer.get(), kTouchLayerZ);
        touchLayer_ = touchLayer.get();
    }
    if (giftImage_) {
        giftImage_->setLocalZOrder(kPictureZ);
        if (eng::RefPtr<eng::ParticleEmitter> sparkle = UIUtils::getParticle("lizi_9.plist")) {
            sparkle->setPosition({280.0f, 355.0f});
            giftImage_->addChild(sparkle.get(), kPictureZ);
        }
    }

    if (claimButton_)
        claimButton_->loadNormalTexture("libaotu_03.png");
}

void GiftLayer::initGiftStatus(int giftType) {
    giftType_ = giftType;
    if (giftImage_)
        giftImage_->loadTexture("gift_" + std::to_string(giftType) + ".png");
    // Only the big close button declines.
    if (closeSmall_)
        closeSmall_->setVisible(false);
}

void GiftLayer::dealButtonClick(eng::Widget* sender) {
    // Once closing, every click is ignored, the sound too: the dialog is already on its way out.
    if (!sender || closing_)
        return;
    const std::string name = sender->getName();
    SoundManager::getInstance().playBtnClickAudio();
    if (name == kCloseSmallButton || name == kCloseBigButton) {
        closeLayer(true);
    } else if (name == kClaimButton) {
        DataManager::getInstance().grantGiftPack(giftType_);
        // The grant closes the dialog through the router, which finds the first kLayerName of
        // the scene. Should that be another dialog below this one (a resurrection offer over a
        // prop offer), this one closes itself as the grant would have, instead of staying up
        // with nothing left to click.
        if (!closing_)
            closeLayer(giftType_ != kResurrectionPack);
    }
}

void GiftLayer::closeLayer(bool followUp) {
    // Already on its way out: closing again would only restart the shrink.
    if (closing_)
        return;
    closing_ = true;
    UIUtils::hideDialog(panel_, kContent, kDialogDuration);
    const int giftType = giftType_;
    runAction(eng::Sequence::create(
        {eng::Delay::create(kDialogDuration), eng::CallBack::create([followUp, giftType] {
             SceneManager* router = SceneManager::getInstance();
             router->removeLayerByName(kLayerName);
             if (!followUp)
                 return;
             // A declined resurrection ends the match; every other pack resumes it.
             if (giftType == kResurrectionPack)
                 router->gameOver();
             else
                 router->recoveryGame();
         })}));
}

}  // namespace vantorel
