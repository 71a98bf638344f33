#include "desktop/DesktopFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "desktop/DesktopHost.h"
#include "desktop/QuitPrompt.h"
#include "desktop/SettingsPanel.h"
#include "engine/app/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "platform/HostBridge.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/MainLayer.h"
#include "screens/PropNode.h"
#include "screens/ShopLayer.h"

namespace vantorel {

namespace {

// Panels that, while shown, are the only thing on their screen the player can press.
constexpr const char* kModalPanels[] = {GameLayer::kPausePanel, GameLayer::kOverPanel,
                                        MainLayer::kHelpPanel, MainLayer::kInfoPanel};
// The button a scope opens on, the first of these it has.
// The quit prompt opens on "Keep playing" (its own main button): Escape then Enter must not quit.
constexpr const char* kMainButtons[] = {
    QuitPrompt::kNo,         GameLayer::kResumeButton,   GameLayer::kOverReplayButton,
    GiftLayer::kClaimButton, MainLayer::kHelpBackButton, MainLayer::kInfoBackButton,
    MainLayer::kStartButton1};
// What Escape taps outside a match, the first of these the scope shows.
constexpr const char* kCloseButtons[] = {
    QuitPrompt::kNo,         GiftLayer::kCloseBigButton, GiftLayer::kCloseSmallButton,
    ShopLayer::kCloseButton, MainLayer::kHelpBackButton, MainLayer::kInfoBackButton};
// The desktop's button that opens its settings, on the main menu and under the pause dialog.
constexpr const char* kSettingsButton = "btn_desk_settings";
constexpr int kSettingsButtonZOrder = 50;
// Touchables that are not buttons but are pressed like them: the shop's cards.
constexpr const char* kPressableWidgets[] = {"select", PropNode::kPictureNode};
// How far a wheel notch, or an arrow with nothing more that way, moves a strip.
constexpr float kScrollStep = 120.0f;
// The finger that drags a strip for them; clear of the mouse, the screen's fingers and the
// virtual fingers.
constexpr int kStripTouchId = eng::VirtualFingers::kFirstTouchId + 900;
// Above every screen and dialog, the desktop's own dialogs included: the focus is always in
// the topmost one.
constexpr int kFrameZOrder = 100001;
constexpr float kFrameThickness = 3.0f;
constexpr float kFrameMargin = 4.0f;

bool shown(const eng::Node* node) {
    if (!node || !node->isRunning())
        return false;
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// Buttons a finger could press at their middle right now, in tree order.
void collectPressable(eng::Node* node, std::vector<eng::Widget*>& out) {
    if (!node->isVisible())
        return;
    auto* widget = dynamic_cast<eng::Widget*>(node);
    bool button =
        dynamic_cast<eng::Button*>(node) || (widget && node->getName().rfind("btn_", 0) == 0);
    for (const char* name : kPressableWidgets)
        button = button || (widget && node->getName() == name);
    // The desktop's own buttons on the game's screens take no touch: the focus and the pointer
    // filter press them.
    const bool ours = widget && node->getName() == kSettingsButton;
    if (button && (ours || widget->isTouchEnabled()) && widget->hitTest(centreOf(widget)))
        out.push_back(widget);
    for (const eng::RefPtr<eng::Node>& child : node->getChildren())
        collectPressable(child.get(), out);
}

eng::Widget* findByName(const std::vector<eng::Widget*>& buttons, const char* name) {
    for (eng::Widget* button : buttons)
        if (button->getName() == name)
            return button;
    return nullptr;
}

// Where the focus can be: the quit prompt, else the topmost layer with something to press (a
// modal panel of it when one is shown). A match without a dialog is played: only its prop
// choice, while shown, takes a focus (`playing`), for the controller's d-pad.
eng::Node* currentScope(DesktopDialog* dialog, std::vector<eng::Widget*>& buttons,
                        bool* playing = nullptr) {
    buttons.clear();
    if (playing)
        *playing = false;
    if (dialog) {
        buttons = dialog->buttons();
        return dialog->root();
    }
    MainScene* scene = MainScene::getRootScene();
    if (!scene || !scene->isRunning())
        return nullptr;
    const auto& layers = scene->getChildren();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        auto* layer = dynamic_cast<BaseLayer*>(it->get());
        if (!layer || !layer->isVisible())
            continue;
        eng::Node* scope = layer;
        for (const char* name : kModalPanels) {
            eng::Node* panel = UIUtils::seekNodeByName(layer, name);
            if (shown(panel)) {
                scope = panel;
                break;
            }
        }
        if (scope == layer && layer->getName() == GameLayer::kLayerName) {
            // The running match's prop choice, for a controller (the keyboard has its number
            // keys).
            eng::Node* props = UIUtils::seekNodeByName(layer, GameLayer::kPropPanel);
            if (!shown(props))
                return nullptr;
            collectPressable(props, buttons);
            if (playing)
                *playing = !buttons.empty();
            return buttons.empty() ? nullptr : props;
        }
        collectPressable(scope, buttons);
        // The desktop's settings button alone is no scope yet: the game's own buttons take
        // no touch while their dialog grows in, and the focus then starts on its main one.
        if (std::any_of(buttons.begin(), buttons.end(),
                        [](eng::Widget* b) { return b->getName() != kSettingsButton; }))
            return scope;
        buttons.clear();
    }
    return nullptr;
}

// The first scroll view in the subtree (depth first) that `at` is over, or any with no point.
eng::ScrollView* findScrollView(eng::Node* node, const std::optional<eng::Vec2>& at) {
    if (!node || !node->isVisible())
        return nullptr;
    if (auto* view = dynamic_cast<eng::ScrollView*>(node))
        if (!at || view->hitTest(*at))
            return view;
    for (const eng::RefPtr<eng::Node>& child : node->getChildren())
        if (eng::ScrollView* found = findScrollView(child.get(), at))
            return found;
    return nullptr;
}

// A point of the strip that no card or button inside it covers, where a drag only scrolls.
std::optional<eng::Vec2> bareSpot(eng::ScrollView* view) {
    std::vector<eng::Widget*> inside;
    collectPressable(view->getInnerContainer(), inside);
    const eng::Size size = view->getContentSize();
    for (float y : {4.0f, size.height - 4.0f, size.height * 0.5f})
        for (float x = 4.0f; x < size.width - 4.0f; x += 16.0f) {
            const eng::Vec2 at = view->convertToWorldSpace({x, y});
            if (!view->hitTest(at))
                continue;
            if (std::none_of(inside.begin(), inside.end(),
                             [&](eng::Widget* w) { return w->hitTest(at); }))
                return at;
        }
    return std::nullopt;
}

// Moves a strip's content along `toward` (x right, y up) by dragging it with a finger through
// the game's input, as a player would, so that a recording holds the scroll too.
void dragStrip(eng::ScrollView* view, eng::Vec2 toward) {
    const std::optional<eng::Vec2> from = bareSpot(view);
    if (!from)
        return;
    eng::InputDispatcher& input = eng::Director::getInstance()->getInputDispatcher();
    // The content sticks to the finger: it moves the other way from what is to be shown.
    const eng::Vec2 along{-toward.x, -toward.y};
    const float start = eng::ScrollView::kDragThreshold + 1.0f;
    input.touchBegan(kStripTouchId, *from);
    input.touchMoved(kStripTouchId, *from + along * start);
    input.touchMoved(kStripTouchId, *from + along * (start + kScrollStep));
    input.touchEnded(kStripTouchId, *from + along * (start + kScrollStep));
}

// A dialog above the battle screen (a gift pack, the resurrection offer), not a panel of it.
bool isAboveBattle(const eng::Node* scope) {
    if (!scope)
        return false;
    for (const eng::Node* node = scope; node; node = node->getParent())
        if (node->getName() == GameLayer::kLayerName)
            return false;
    return dynamic_cast<const BaseLayer*>(scope) != nullptr;
}

std::size_t keyBit(eng::KeyCode key) {
    return static_cast<std::size_t>(key) % 64;
}

DesktopHost* installDesktopHost() {
    auto host = std::make_unique<DesktopHost>();
    DesktopHost* installed = host.get();
    setHostBridge(std::move(host));
    return installed;
}

}  // namespace

DesktopFocus::DesktopFocus(eng::VirtualFingers& fingers, std::function<void()> quit)
    : fingers_(fingers), quit_(std::move(quit)), prompt_(std::make_unique<QuitPrompt>(quit_)) {
    installDesktopHost();
    tapFinger_ = fingers_.addTapFinger([this]() -> std::optional<eng::Vec2> {
        if (!focused_ || !shown(focused_.get()))
            return std::nullopt;
        return centreOf(focused_.get());
    });
    fingers_.setKeyFilter([this](eng::KeyCode key) { return keyPressed(key); });
    fingers_.setPadFilter([this](eng::PadButton button) { return padPressed(button); });
    fingers_.setWheelHandler([this](eng::Vec2 at, eng::Vec2 amount) { wheel(at, amount); });
    fingers_.setPointerFilter([this](eng::Vec2 at) { return pointerPressed(at); });
    fingers_.setKeyReleaseWatcher([this](eng::KeyCode key) { keysDown_.reset(keyBit(key)); });
}

DesktopFocus::~DesktopFocus() {
    fingers_.setKeyFilter(nullptr);
    fingers_.setPadFilter(nullptr);
    fingers_.setWheelHandler(nullptr);
    fingers_.setPointerFilter(nullptr);
    fingers_.setKeyReleaseWatcher(nullptr);
    if (frame_ && frame_->getParent())
        frame_->removeFromParent();
    prompt_.reset();
    setHostBridge(nullptr);
}

void DesktopFocus::afterStep(std::uint64_t) {
    refresh();
}

void DesktopFocus::refresh() {
    placeSettingsButtons();
    // Runs after every step: the list keeps its room from one step to the next.
    std::vector<eng::Widget*>& buttons = buttons_;
    eng::Node* scope = currentScope(topDialog(), buttons, &playing_);
    const bool keep = scope && scope == scope_.get() && focused_ &&
                      std::find(buttons.begin(), buttons.end(), focused_.get()) != buttons.end();
    if (!keep) {
        focused_ = nullptr;
        if (DesktopDialog* dialog = topDialog(); dialog && scope == dialog->root())
            focused_ = eng::RefPtr<eng::Widget>(findByName(buttons, dialog->mainButton()));
        if (scope && !focused_) {
            for (const char* name : kMainButtons)
                if (eng::Widget* main = findByName(buttons, name)) {
                    focused_ = eng::RefPtr<eng::Widget>(main);
                    break;
                }
            if (!focused_ && !buttons.empty())
                focused_ = eng::RefPtr<eng::Widget>(buttons.front());
        }
    }
    scope_ = eng::RefPtr<eng::Node>(scope);
    showFrame();
}

std::string DesktopFocus::focusedName() const {
    return focused_ ? focused_->getName() : std::string();
}

bool DesktopFocus::isQuitPromptShown() const {
    return prompt_->isShown();
}

void DesktopFocus::addDialog(DesktopDialog* dialog) {
    dialogs_.push_back(dialog);
}

DesktopDialog* DesktopFocus::topDialog() const {
    if (prompt_->isShown())
        return prompt_.get();
    for (DesktopDialog* dialog : dialogs_)
        if (dialog->isShown())
            return dialog;
    return nullptr;
}

void DesktopFocus::setSettingsPanel(SettingsPanel* panel, std::function<eng::KeyCode()> pauseKey) {
    settings_ = panel;
    pauseKey_ = std::move(pauseKey);
    if (panel)
        addDialog(panel);
}

bool DesktopFocus::isSettingsShown() const {
    return settings_ && settings_->isShown();
}

void DesktopFocus::openSettings() {
    if (!settings_)
        return;
    prompt_->hide();
    settings_->show();
    refresh();
}

void DesktopFocus::placeSettingsButtons() {
    if (!settings_)
        return;
    const auto place = [](eng::Node* parent, const char* picture, eng::Vec2 at) {
        if (!parent || UIUtils::seekNodeByName(parent, kSettingsButton))
            return;
        eng::RefPtr<eng::Button> button = eng::Button::create(picture);
        button->setName(kSettingsButton);
        button->setTouchEnabled(false);
        button->setPosition(at.x, at.y);
        parent->addChild(button.get(), kSettingsButtonZOrder);
    };
    SceneManager* router = SceneManager::getInstance();
    // Left of the music switch; under the pause dialog's body.
    place(router->findLayer(MainLayer::kLayerName), "desk_gear.png", {815.0f, 487.0f});
    if (eng::Node* battle = router->findLayer(GameLayer::kLayerName))
        place(UIUtils::seekNodeByName(battle, GameLayer::kPausePanel), "desk_btn_settings.png",
              {480.0f, 40.0f});
}

bool DesktopFocus::pointerPressed(eng::Vec2 at) {
    if (DesktopDialog* dialog = topDialog())
        return dialog->pointerPressed(at);
    std::vector<eng::Widget*> buttons;
    currentScope(nullptr, buttons);
    for (eng::Widget* button : buttons)
        if (button->getName() == kSettingsButton && button->hitTest(at)) {
            SoundManager::getInstance().playBtnClickAudio();
            openSettings();
            return true;
        }
    return false;
}

bool DesktopFocus::keyPressed(eng::KeyCode key) {
    if (settings_ && settings_->captureKey(key)) {
        keysDown_.set(keyBit(key));
        return true;
    }
    // A press of a key that is already down is the key repeating: it never moves the focus or
    // presses, so a key held from play acts on no dialog that opens meanwhile.
    const bool repeat = keysDown_.test(keyBit(key));
    keysDown_.set(keyBit(key));
    refresh();
    // A pause key of the player's choosing is the game's back key in a match, the prop
    // choice's included.
    if (!repeat && pauseKey_ && key != eng::KeyCode::Back && key == pauseKey_() && !topDialog() &&
        SceneManager::getInstance()->findLayer(GameLayer::kLayerName) &&
        !isAboveBattle(scope_.get())) {
        eng::InputDispatcher& input = eng::Director::getInstance()->getInputDispatcher();
        input.keyPressed(eng::KeyCode::Back);
        input.keyReleased(eng::KeyCode::Back);
        refresh();
        return true;
    }
    if (playing_)
        return false;  // the keyboard steers, shoots and picks props with its own keys
    if (repeat)
        return focused_ != nullptr;
    switch (key) {
        case eng::KeyCode::Up:
        case eng::KeyCode::W:
            return move({0, 1});
        case eng::KeyCode::Down:
        case eng::KeyCode::S:
            return move({0, -1});
        case eng::KeyCode::Left:
        case eng::KeyCode::A:
            return move({-1, 0});
        case eng::KeyCode::Right:
        case eng::KeyCode::D:
            return move({1, 0});
        case eng::KeyCode::Enter:
        case eng::KeyCode::Space:
            return press();
        case eng::KeyCode::Back:
            return back();
        default:
            return false;
    }
}

bool DesktopFocus::padPressed(eng::PadButton button) {
    refresh();
    if (playing_) {
        // The prop choice: the d-pad walks the reels and X picks; the rest plays on.
        switch (button) {
            case eng::PadButton::DpadLeft:
                return move({-1, 0});
            case eng::PadButton::DpadRight:
                return move({1, 0});
            case eng::PadButton::X:
                return press();
            default:
                return false;
        }
    }
    switch (button) {
        case eng::PadButton::DpadUp:
            return move({0, 1});
        case eng::PadButton::DpadDown:
            return move({0, -1});
        case eng::PadButton::DpadLeft:
            return move({-1, 0});
        case eng::PadButton::DpadRight:
            return move({1, 0});
        case eng::PadButton::A:
            return press();
        case eng::PadButton::B:
        case eng::PadButton::Start:
            return back();
        default:
            return false;
    }
}

void DesktopFocus::wheel(eng::Vec2 at, eng::Vec2 amount) {
    std::vector<eng::Widget*> buttons;
    eng::ScrollView* view = findScrollView(currentScope(topDialog(), buttons), at);
    if (!view)
        return;
    // Turning the wheel toward the player shows what lies further on: down, or to the right.
    dragStrip(view, {amount.x - amount.y, amount.y});
    refresh();
}

bool DesktopFocus::move(eng::Vec2 direction) {
    refresh();
    if (!focused_)
        return false;  // the match's steering keeps the key
    if (!moveWithin(direction)) {
        // Nothing more that way: a strip of cards brings its next ones into view.
        std::vector<eng::Widget*> buttons;
        if (eng::ScrollView* view =
                findScrollView(currentScope(topDialog(), buttons), std::nullopt)) {
            dragStrip(view, direction);
            moveWithin(direction);
        }
    }
    return true;
}

bool DesktopFocus::moveWithin(eng::Vec2 direction) {
    std::vector<eng::Widget*> buttons;
    currentScope(topDialog(), buttons);
    const eng::Vec2 from = centreOf(focused_.get());
    eng::Widget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (eng::Widget* candidate : buttons) {
        if (candidate == focused_.get())
            continue;
        const eng::Vec2 offset = centreOf(candidate) - from;
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 1.0f)
            continue;
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        // Straight ahead beats nearer but far off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (!best)
        return false;
    focused_ = eng::RefPtr<eng::Widget>(best);
    showFrame();
    return true;
}

bool DesktopFocus::press() {
    refresh();
    if (!focused_)
        return false;
    if (focused_->getName() == kSettingsButton) {
        SoundManager::getInstance().playBtnClickAudio();
        openSettings();
        return true;
    }
    if (DesktopDialog* dialog = topDialog()) {
        // The desktop's own dialog: pressed without a touch the game would see.
        dialog->activate(focused_.get());
        refresh();
        return true;
    }
    fingers_.tap(tapFinger_, eng::Director::getInstance()->getInputDispatcher());
    refresh();
    return true;
}

bool DesktopFocus::back() {
    refresh();
    std::vector<eng::Widget*> buttons;
    eng::Node* scope = currentScope(topDialog(), buttons);
    // In a match the back key is the game's (it pauses), except on a dialog above the battle
    // screen, which it closes first: a pause opened beneath a dialog would show "Paused" over a
    // match that the dialog's close then resumes.
    DesktopDialog* dialog = topDialog();
    if (SceneManager::getInstance()->findLayer(GameLayer::kLayerName) && !dialog &&
        !isAboveBattle(scope))
        return false;
    if (dialog) {
        if (eng::Widget* close = findByName(buttons, dialog->closeButton())) {
            focused_ = eng::RefPtr<eng::Widget>(close);
            return press();
        }
        return true;
    }
    for (const char* name : kCloseButtons)
        if (eng::Widget* close = findByName(buttons, name)) {
            focused_ = eng::RefPtr<eng::Widget>(close);
            return press();
        }
    const auto* host = dynamic_cast<const DesktopHost*>(&getHostBridge());
    if (scope && host && host->isExitDialogAllowed()) {
        prompt_->show();
        refresh();
        return true;
    }
    return false;
}

void DesktopFocus::showFrame() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!focused_ || !scene) {
        if (frame_)
            frame_->setVisible(false);
        return;
    }
    if (!frame_) {
        frame_ = eng::Node::create();
        frame_->setName("DesktopFocus");
        for (int i = 0; i < 4; ++i)
            frame_->addChild(eng::ColorLayer::create({255, 220, 60, 255}, 1.0f, 1.0f).get());
    }
    if (frame_->getParent() != scene) {
        if (frame_->getParent())
            frame_->removeFromParent();
        scene->addChild(frame_.get(), kFrameZOrder);
    }
    // The button's box on the canvas, a little larger.
    const eng::Size size = focused_->getContentSize();
    const eng::Vec2 a = focused_->convertToWorldSpace({0, 0});
    const eng::Vec2 b = focused_->convertToWorldSpace({size.width, size.height});
    const float left = std::min(a.x, b.x) - kFrameMargin;
    const float bottom = std::min(a.y, b.y) - kFrameMargin;
    const float width = std::fabs(b.x - a.x) + 2 * kFrameMargin;
    const float height = std::fabs(b.y - a.y) + 2 * kFrameMargin;
    const float t = kFrameThickness;
    const struct {
        float x, y, w, h;
    } bars[] = {{left, bottom, width, t},
                {left, bottom + height - t, width, t},
                {left, bottom, t, height},
                {left + width - t, bottom, t, height}};
    const auto& children = frame_->getChildren();
    for (std::size_t i = 0; i < 4 && i < children.size(); ++i) {
        children[i]->setPosition(bars[i].x, bars[i].y);
        children[i]->setContentSize({bars[i].w, bars[i].h});
    }
    frame_->setVisible(true);
}

}  // namespace vantorel
