#include "desktop/DesktopDialog.h"

#include <utility>

#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "platform/SoundManager.h"

namespace vantorel {

namespace {

// Above every screen and dialog of the game; the focus frame goes above this.
constexpr int kDialogZOrder = 100000;

}  // namespace

DesktopDialog::DesktopDialog(std::string name, std::string panel, std::string title)
    : name_(std::move(name)), panelPicture_(std::move(panel)), titlePicture_(std::move(title)) {}

DesktopDialog::~DesktopDialog() {
    hide();
}

void DesktopDialog::construct() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();

    // A full-screen veil over the game, which takes no touches while the dialog is up.
    eng::RefPtr<eng::Node> veil = eng::Node::create();
    veil->setName(name_);
    veil->setContentSize(visible);
    veil->setPosition(origin.x, origin.y);
    veil->addChild(eng::ColorLayer::create({4, 10, 26, 150}, visible.width, visible.height).get());

    eng::RefPtr<eng::ImageView> picture = eng::ImageView::create(panelPicture_);
    picture->setSizeToTexture(true);
    const eng::Size size = picture->getContentSize();
    picture->setPosition(visible.width / 2, visible.height / 2);
    veil->addChild(picture.get());
    panel_ = picture;
    eng::RefPtr<eng::ImageView> title = eng::ImageView::create(titlePicture_);
    title->setSizeToTexture(true);
    title->setPosition(size.width / 2, size.height - 14);
    picture->addChild(title.get(), 2);
    root_ = veil;
    build();
}

void DesktopDialog::show() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || isShown())
        return;
    if (!root_)
        construct();
    scene->addChild(root_.get(), kDialogZOrder);
}

void DesktopDialog::hide() {
    if (root_ && root_->getParent())
        root_->removeFromParent(false);
}

bool DesktopDialog::isShown() const {
    return root_ && root_->getParent() && root_->isRunning();
}

std::vector<eng::Widget*> DesktopDialog::buttons() const {
    std::vector<eng::Widget*> out;
    if (!isShown())
        return out;
    for (const Entry& entry : entries_)
        if (entry.button->isVisible())
            out.push_back(entry.button.get());
    return out;
}

void DesktopDialog::activate(const eng::Widget* button) {
    if (!isShown() || !button)
        return;
    for (const Entry& entry : entries_)
        if (entry.button.get() == button) {
            SoundManager::getInstance().playBtnClickAudio();
            // The action may hide or rebuild the dialog: it runs from a copy.
            const Action action = entry.action;
            action();
            return;
        }
}

bool DesktopDialog::pointerPressed(eng::Vec2 at) {
    if (!isShown())
        return false;
    for (eng::Widget* button : buttons())
        if (button->hitTest(at)) {
            activate(button);
            break;
        }
    return true;
}

eng::Widget* DesktopDialog::addButton(const char* name, const std::string& picture, eng::Vec2 at,
                                      Action action) {
    eng::RefPtr<eng::Button> button = eng::Button::create(picture);
    button->setName(name);
    // Pressed by the desktop, never by a touch of the game's.
    button->setTouchEnabled(false);
    button->setPosition(at.x, at.y);
    panel_->addChild(button.get(), 1);
    entries_.push_back({button, std::move(action)});
    return button.get();
}

eng::RefPtr<eng::TextLabel> DesktopDialog::addText(const std::string& text, eng::Vec2 at,
                                                   float size, bool centred, eng::Node* parent) {
    eng::RefPtr<eng::TextLabel> label = eng::TextLabel::create(text, "arial", size);
    if (!label)
        return label;
    label->setAnchorPoint({centred ? 0.5f : 0.0f, 0.5f});
    label->setPosition(at.x, at.y);
    label->setTextColor({255, 255, 255, 255});
    (parent ? parent : panel_.get())->addChild(label.get(), 1);
    return label;
}

}  // namespace vantorel
