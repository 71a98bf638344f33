#include "desktop/SettingsPanel.h"

#include <string>
#include <utility>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Widget.h"

namespace vantorel {

namespace {

bool chinese() {
    return eng::getLanguageCode() == "zh";
}

const char* say(const char* english, const char* chineseText) {
    return chinese() ? chineseText : english;
}

struct KeyRow {
    KeyAction action;
    const char* name;  // the button's node name
    const char* en;
    const char* zh;
};
constexpr KeyRow kKeyRows[kKeyActionCount] = {
    {KeyAction::Up, "btn_settings_key_up", "Move up", "向上"},
    {KeyAction::Down, "btn_settings_key_down", "Move down", "向下"},
    {KeyAction::Left, "btn_settings_key_left", "Move left", "向左"},
    {KeyAction::Right, "btn_settings_key_right", "Move right", "向右"},
    {KeyAction::Shoot, "btn_settings_key_shoot", "Shoot", "射击"},
    {KeyAction::HeartItem, "btn_settings_key_heart", "Heart item", "生命道具"},
    {KeyAction::ShieldItem, "btn_settings_key_shield", "Shield item", "护盾道具"},
    {KeyAction::FreshProps, "btn_settings_key_props", "New props", "刷新道具"},
    {KeyAction::Pause, "btn_settings_key_pause", "Pause", "暂停"},
};

// A code no key sends, to hold a binding while keys change places.
eng::KeyCode parkedKey(int i) {
    return static_cast<eng::KeyCode>(1000 + i);
}

constexpr float kRowTop = 380.0f;
constexpr float kRowStep = 64.0f;
constexpr float kKeyTop = 390.0f;
constexpr float kKeyStep = 35.5f;
constexpr float kKeyButtonScale = 0.72f;

}  // namespace

SettingsPanel::SettingsPanel(DesktopSettings& settings, Effects effects)
    : DesktopDialog("SettingsPanel", "desk_settings_panel.png", "desk_title_settings.png"),
      settings_(settings),
      effects_(std::move(effects)) {}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::build() {
    const float labelX = 48.0f;
    const float valueX = 372.0f;
    const float rows[] = {kRowTop, kRowTop - kRowStep, kRowTop - 2 * kRowStep,
                          kRowTop - 3 * kRowStep, kRowTop - 4 * kRowStep};
    addText(say("Music volume", "音乐音量"), {labelX, rows[0]}, 24.0f, false);
    addText(say("Effects volume", "音效音量"), {labelX, rows[1]}, 24.0f, false);
    addText(say("Fullscreen", "全屏"), {labelX, rows[2]}, 24.0f, false);
    addText(say("Picture", "画面"), {labelX, rows[3]}, 24.0f, false);
    addText(say("Language", "语言"), {labelX, rows[4]}, 24.0f, false);

    const auto stepper = [this, valueX](const char* down, const char* up, float y,
                                        std::function<void(int)> change) {
        eng::Widget* minus = addButton(down, "desk_step.png", {valueX - 92.0f, y},
                                       [change] { change(-DesktopSettings::kVolumeStep); });
        eng::Widget* plus = addButton(up, "desk_step.png", {valueX + 92.0f, y},
                                      [change] { change(DesktopSettings::kVolumeStep); });
        addText("-", {25.0f, 27.0f}, 28.0f, true, minus);
        addText("+", {25.0f, 27.0f}, 28.0f, true, plus);
        return addText("", {valueX, y}, 24.0f, true);
    };
    music_ = stepper("btn_settings_music_down", "btn_settings_music_up", rows[0], [this](int by) {
        settings_.setMusicVolume(settings_.musicVolume() + by);
        if (effects_.musicVolume)
            effects_.musicVolume(settings_.musicVolume());
        refreshTexts();
    });
    effectsVolume_ =
        stepper("btn_settings_effects_down", "btn_settings_effects_up", rows[1], [this](int by) {
            settings_.setEffectsVolume(settings_.effectsVolume() + by);
            if (effects_.effectsVolume)
                effects_.effectsVolume(settings_.effectsVolume());
            refreshTexts();
        });
    const auto toggle = [this, valueX](const char* name, float y, std::function<void()> action) {
        eng::Widget* button = addButton(name, "desk_value.png", {valueX, y}, std::move(action));
        return addText("", {100.0f, 27.0f}, 20.0f, true, button);
    };
    fullscreen_ = toggle("btn_settings_fullscreen", rows[2], [this] {
        settings_.setFullscreen(!settings_.fullscreen());
        if (effects_.fullscreen)
            effects_.fullscreen(settings_.fullscreen());
        refreshTexts();
    });
    fill_ = toggle("btn_settings_fill", rows[3], [this] {
        const bool keep = settings_.pictureFill() != PictureFill::Bars;
        settings_.setPictureFill(keep ? PictureFill::Bars : PictureFill::Stretch);
        if (effects_.keepProportions)
            effects_.keepProportions(keep);
        refreshTexts();
    });
    language_ = toggle("btn_settings_language", rows[4], [this] {
        // English, Chinese, then the system's again.
        const std::string now = settings_.language();
        settings_.setLanguage(now.empty() ? "en" : now == "en" ? "zh" : "");
        refreshTexts();
    });

    // The keys, in a column on the right.
    addText(say("Keys", "按键"), {520.0f, kKeyTop + 30.0f}, 22.0f, false);
    for (int i = 0; i < kKeyActionCount; ++i) {
        const KeyRow& row = kKeyRows[i];
        const float y = kKeyTop - kKeyStep * static_cast<float>(i);
        addText(chinese() ? row.zh : row.en, {520.0f, y}, 19.0f, false);
        eng::Widget* button = addButton(row.name, "desk_value.png", {712.0f, y}, [this, i] {
            capturing_ = capturing_ == i ? -1 : i;
            refreshTexts();
        });
        button->setScale(kKeyButtonScale);
        keys_[static_cast<std::size_t>(i)] = addText("", {100.0f, 27.0f}, 24.0f, true, button);
    }
    addButton(kDone, "desk_btn_back.png", {panel()->getContentSize().width / 2, 52.0f}, [this] {
        capturing_ = -1;
        hide();
    });
    refreshTexts();
}

void SettingsPanel::refreshTexts() {
    if (!music_)
        return;
    // With --verbose, what the panel now holds, for a script that drives it.
    eng::logMessage(eng::LogPriority::Debug, "desktop",
                    "settings music %d effects %d fullscreen %s picture %s%s",
                    settings_.musicVolume(), settings_.effectsVolume(),
                    settings_.fullscreen() ? "on" : "off",
                    settings_.pictureFill() == PictureFill::Bars ? "bars" : "stretch",
                    capturing_ >= 0 ? " waiting for a key" : "");
    music_->setText(std::to_string(settings_.musicVolume()) + " %");
    effectsVolume_->setText(std::to_string(settings_.effectsVolume()) + " %");
    fullscreen_->setText(settings_.fullscreen() ? say("On", "开") : say("Off", "关"));
    fill_->setText(settings_.pictureFill() == PictureFill::Bars ? say("Keep shape", "保持比例")
                                                                : say("Stretch", "拉伸"));
    const std::string language = settings_.language();
    // The content's folders are chosen at the start: a change shows from the next one.
    language_->setText(language == "en"   ? say("English (next start)", "English（下次启动）")
                       : language == "zh" ? say("中文 (next start)", "中文（下次启动）")
                                          : say("System", "跟随系统"));
    for (int i = 0; i < kKeyActionCount; ++i)
        keys_[static_cast<std::size_t>(i)]->setText(
            capturing_ == i ? say("Press a key", "请按键")
                            : keyName(settings_.key(kKeyRows[i].action)));
}

bool SettingsPanel::captureKey(eng::KeyCode key) {
    if (capturing_ < 0 || !isShown())
        return false;
    const KeyAction action = kKeyRows[capturing_].action;
    if (key == eng::KeyCode::Back) {
        if (action == KeyAction::Pause)
            setKey(action, key);
    } else if (DesktopSettings::isChoosable(key) && !(action == KeyAction::Pause && isTaken(key))) {
        // (Pause giving up Escape to another action would make Escape that action's.)
        setKey(action, key);
    } else {
        return true;  // not a key for this: still waiting
    }
    capturing_ = -1;
    refreshTexts();
    return true;
}

bool SettingsPanel::isTaken(eng::KeyCode key) {
    for (const KeyRow& row : kKeyRows)
        if (settings_.key(row.action) == key)
            return true;
    return false;
}

void SettingsPanel::setKey(KeyAction action, eng::KeyCode key) {
    const eng::KeyCode old = settings_.key(action);
    if (old == key)
        return;
    const auto rebind = [this](eng::KeyCode from, eng::KeyCode to) {
        if (effects_.rebindKey)
            effects_.rebindKey(from, to);
    };
    // A key does one thing: the action that had it takes this one's old key.
    for (const KeyRow& row : kKeyRows)
        if (row.action != action && settings_.key(row.action) == key) {
            settings_.setKey(row.action, old);
            rebind(key, parkedKey(0));
            rebind(old, key);
            rebind(parkedKey(0), old);
            settings_.setKey(action, key);
            return;
        }
    settings_.setKey(action, key);
    rebind(old, key);
}

void SettingsPanel::applyAll() {
    if (effects_.musicVolume)
        effects_.musicVolume(settings_.musicVolume());
    if (effects_.effectsVolume)
        effects_.effectsVolume(settings_.effectsVolume());
    if (effects_.keepProportions)
        effects_.keepProportions(settings_.pictureFill() == PictureFill::Bars);
    if (!effects_.rebindKey)
        return;
    // Through parked codes, so that keys swapped between actions do not run into each other.
    for (int i = 0; i < kKeyActionCount; ++i)
        effects_.rebindKey(DesktopSettings::defaultKey(kKeyRows[i].action), parkedKey(i));
    for (int i = 0; i < kKeyActionCount; ++i)
        effects_.rebindKey(parkedKey(i), settings_.key(kKeyRows[i].action));
}

}  // namespace vantorel
