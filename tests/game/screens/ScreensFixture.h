#pragma once

// A fixture for the screens and dialogs: the game's real content and search paths, a fresh
// profile folder, a recording audio engine, the log captured, and every singleton reset on both
// sides of a test. Screens are driven as a player drives them: by finding a node by name and
// touching it at its place on the canvas, with frames stepped at 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTeardown.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GiftLayer.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetAll();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        auto recorder = std::make_unique<eng::RecordingAudioEngine>();
        audio = recorder.get();
        eng::setAudioEngine(std::move(recorder));
        eng::seedRandom(20240611);
    }

    void TearDown() override {
        destroyGameSingletons();
        eng::setAudioEngine(nullptr);
        eng::setFontRasterizer(nullptr);
    }

    // Ends the "process" as a restart does; the content folders, the profile folder and the
    // audio recorder stay.
    void resetAll() {
        destroyGameSingletons();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        // As start-up sets them for an English device.
        eng::FileUtils::getInstance().setSearchPaths(
            {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
        director = eng::Director::getInstance();
    }

    // The profile a previous run left; write it before the game starts.
    void writeProfile(const std::string& json) const {
        eng::test::writeFile(tmp_ / "profile/settings.json", json);
    }
    int storedInt(const std::string& key, int fallback) const {
        eng::SettingsStore reader(tmp_ / "profile/settings.json");
        return reader.getIntegerForKey(key, fallback);
    }
    bool storedBool(const std::string& key, bool fallback) const {
        eng::SettingsStore reader(tmp_ / "profile/settings.json");
        return reader.getBoolForKey(key, fallback);
    }

    // Launches as start-up does: the root scene opens the main menu and the pack 6 offer.
    void launch() {
        MainScene* root = MainScene::createScene();
        director->runScene(root);
        settle();
    }

    // Long enough for a dialog's 0.2 s grow or shrink and the removal after it.
    void settle() { stepSeconds(0.5f); }

    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            director->drawFrame(1.0f / 60.0f);
    }
    void stepSeconds(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            director->drawFrame(1.0f / 60.0f);
    }

    eng::Node* findLayer(const char* name) const {
        return SceneManager::getInstance()->findLayer(name);
    }
    template <class T>
    T* layer(const char* name) const {
        return dynamic_cast<T*>(findLayer(name));
    }
    int countLayers(const std::string& name) const {
        int count = 0;
        if (MainScene* root = MainScene::getRootScene())
            for (const eng::RefPtr<eng::Node>& child : root->getChildren())
                count += child->getName() == name ? 1 : 0;
        return count;
    }

    template <class T = eng::Node>
    static T* find(eng::Node* root, const std::string& name) {
        return dynamic_cast<T*>(UIUtils::seekNodeByName(root, name));
    }

    // The middle of a node on the canvas.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    eng::InputDispatcher& input() { return director->getInputDispatcher(); }
    void press(const eng::Node* node) { input().touchBegan(kFinger, centreOf(node)); }
    void release(const eng::Node* node) { input().touchEnded(kFinger, centreOf(node)); }
    void tap(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        press(node);
        release(node);
    }
    // Taps the node called `name` under `root`, failing the test when there is none.
    void tapNamed(eng::Node* root, const std::string& name) {
        eng::Node* node = find(root, name);
        ASSERT_NE(node, nullptr) << name;
        tap(node);
    }

    // The gift dialog opened last: the one on top, which a finger reaches first; or null.
    GiftLayer* topGift() const {
        GiftLayer* top = nullptr;
        if (MainScene* root = MainScene::getRootScene())
            for (const eng::RefPtr<eng::Node>& child : root->getChildren())
                if (auto* gift = dynamic_cast<GiftLayer*>(child.get()))
                    top = gift;
        return top;
    }

    // The launch offer stands over the menu; decline it to reach the menu.
    void declineLaunchGift() {
        eng::Node* gift = findLayer("GiftLayer");
        ASSERT_NE(gift, nullptr);
        tapNamed(gift, "btn_close_big");
        settle();
        ASSERT_EQ(findLayer("GiftLayer"), nullptr);
    }

    int clickSounds() const {
        int count = 0;
        for (const eng::AudioEvent& event : audio->eventsOfKind(eng::AudioEventKind::PlayEffect))
            count += event.path.find("anniu_1.mp3") != std::string::npos ? 1 : 0;
        return count;
    }

    // Warnings and errors logged so far: a screen built from sound content logs none.
    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        for (const eng::test::LogLine& line : log_.lines)
            if (line.priority >= eng::LogPriority::Warn)
                lines.push_back(line.tag + ": " + line.text);
        return lines;
    }

    static constexpr int kFinger = 0;

    eng::test::TempDir tmp_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", (tmp_ / "profile").c_str()};
    eng::test::LogCapture log_;
    eng::Director* director = nullptr;
    eng::RecordingAudioEngine* audio = nullptr;  // owned by the engine's audio slot
};

// One node a layout file must hold: its name and the kind it must be built as.
struct NamedNode {
    const char* name;
    const char* kind;
};

// The layout kind a built node is, by its class.
inline std::string kindOf(const eng::Node* node) {
    if (dynamic_cast<const eng::Button*>(node))
        return "button";
    if (dynamic_cast<const eng::ImageView*>(node))
        return "image";
    if (dynamic_cast<const eng::ScrollView*>(node))
        return "scroll";
    if (dynamic_cast<const eng::ProgressBar*>(node))
        return "progress";
    if (dynamic_cast<const eng::Panel*>(node))
        return "panel";
    if (dynamic_cast<const eng::DigitLabel*>(node))
        return "digits";
    if (dynamic_cast<const eng::TextLabel*>(node))
        return "text";
    return "node";
}

// Loads a layout as a screen does and checks that it builds without a single report and holds
// every listed node with its kind.
inline eng::RefPtr<eng::Node> expectLayout(const std::string& file,
                                           const std::vector<NamedNode>& nodes,
                                           const eng::test::LogCapture& log) {
    eng::RefPtr<eng::Node> root = eng::loadLayout(file);
    EXPECT_NE(root, nullptr) << file;
    if (!root)
        return root;
    for (const eng::test::LogLine& line : log.lines)
        if (line.priority >= eng::LogPriority::Warn)
            ADD_FAILURE() << file << " reported: " << line.tag << ": " << line.text;
    for (const NamedNode& node : nodes) {
        eng::Node* found = UIUtils::seekNodeByName(root.get(), node.name);
        if (!found) {
            ADD_FAILURE() << file << " lacks " << node.name;
            continue;
        }
        EXPECT_EQ(kindOf(found), node.kind) << file << ": " << node.name;
    }
    return root;
}

}  // namespace vantorel::test
