#include "desktop/QuitPrompt.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/platform/Device.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Widget.h"
#include "platform/SoundManager.h"

namespace vantorel {

namespace {

// Above every screen, dialog and the focus frame's z-order.
constexpr int kPromptZOrder = 100000;
constexpr float kBoxWidth = 380.0f;
constexpr float kBoxHeight = 170.0f;
constexpr float kButtonWidth = 140.0f;
constexpr float kButtonHeight = 48.0f;

struct Texts {
    const char* title;
    const char* yes;
    const char* no;
};

Texts textsForLanguage() {
    if (eng::getLanguageCode() == "zh")
        return {"退出 Vantorel？", "退出", "继续玩"};
    return {"Quit Vantorel?", "Quit", "Keep playing"};
}

eng::RefPtr<eng::TextLabel> centredLabel(const std::string& text, float size, eng::Vec2 at) {
    eng::RefPtr<eng::TextLabel> label = eng::TextLabel::create(text, "arial", size);
    if (label) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(at.x, at.y);
        label->setTextColor({255, 255, 255, 255});
    }
    return label;
}

eng::RefPtr<eng::Widget> promptButton(const char* name, const char* text, eng::Color4B colour,
                                      eng::Vec2 at) {
    eng::RefPtr<eng::Widget> button = eng::Widget::create();
    button->setName(name);
    button->setContentSize({kButtonWidth, kButtonHeight});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(at.x, at.y);
    button->addChild(eng::ColorLayer::create(colour, kButtonWidth, kButtonHeight).get());
    if (auto label = centredLabel(text, 20.0f, {kButtonWidth / 2, kButtonHeight / 2}))
        button->addChild(label.get());
    return button;
}

}  // namespace

QuitPrompt::QuitPrompt(std::function<void()> quit) : quit_(std::move(quit)) {}

QuitPrompt::~QuitPrompt() {
    hide();
}

void QuitPrompt::build() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const Texts texts = textsForLanguage();

    // A full-screen veil over the menu, which takes no touches while the prompt is up.
    eng::RefPtr<eng::Node> veil = eng::Node::create();
    veil->setName("QuitPrompt");
    veil->setContentSize(visible);
    veil->setPosition(origin.x, origin.y);
    veil->addChild(eng::ColorLayer::create({0, 0, 0, 150}, visible.width, visible.height).get());

    eng::RefPtr<eng::ColorLayer> box =
        eng::ColorLayer::create({40, 44, 60, 240}, kBoxWidth, kBoxHeight);
    box->setPosition((visible.width - kBoxWidth) / 2, (visible.height - kBoxHeight) / 2);
    veil->addChild(box.get());
    if (auto title = centredLabel(texts.title, 28.0f, {kBoxWidth / 2, kBoxHeight - 50}))
        box->addChild(title.get());
    yes_ = promptButton(kYes, texts.yes, {190, 60, 50, 255}, {kBoxWidth / 2 - 85, 45});
    no_ = promptButton(kNo, texts.no, {60, 120, 70, 255}, {kBoxWidth / 2 + 85, 45});
    box->addChild(yes_.get());
    box->addChild(no_.get());
    root_ = veil;
}

void QuitPrompt::show() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || isShown())
        return;
    if (!root_)
        build();
    scene->addChild(root_.get(), kPromptZOrder);
}

void QuitPrompt::hide() {
    if (root_ && root_->getParent())
        root_->removeFromParent(false);
}

std::vector<eng::Widget*> QuitPrompt::buttons() const {
    if (!isShown())
        return {};
    return {yes_.get(), no_.get()};
}

void QuitPrompt::activate(const eng::Widget* button) {
    if (!isShown() || !button)
        return;
    SoundManager::getInstance().playBtnClickAudio();
    if (button == yes_.get())
        quit_();
    else if (button == no_.get())
        hide();
}

bool QuitPrompt::pointerPressed(eng::Vec2 at) {
    if (!isShown())
        return false;
    for (eng::Widget* button : buttons())
        if (button->hitTest(at)) {
            activate(button);
            break;
        }
    return true;
}

bool QuitPrompt::isShown() const {
    return root_ && root_->getParent() && root_->isRunning();
}

}  // namespace vantorel
