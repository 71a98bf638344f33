// The desktop's own settings: kept in the XDG config folder apart from the profile, read back
// by the next start, and a damaged file is the defaults with one line naming it.
#include "desktop/DesktopSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {
namespace {

using eng::KeyCode;

TEST(DesktopSettingsTest, TheFileIsInTheXdgConfigFolderElseInDotConfig) {
    {
        eng::test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(DesktopSettings::defaultFilePath(), "/tmp/cfg/vantorel/desktop.json");
    }
    eng::test::ScopedEnv relative("XDG_CONFIG_HOME", "not/absolute");
    eng::test::ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(DesktopSettings::defaultFilePath(), "/home/player/.config/vantorel/desktop.json");
}

TEST(DesktopSettingsTest, WhatIsSetIsWhatTheNextStartReads) {
    eng::test::TempDir tmp;
    const std::string path = tmp / "vantorel/desktop.json";
    {
        DesktopSettings first(path);
        EXPECT_EQ(first.musicVolume(), 100);
        EXPECT_EQ(first.effectsVolume(), 100);
        EXPECT_FALSE(first.fullscreen());
        EXPECT_EQ(first.pictureFill(), PictureFill::Bars) << "the desktop keeps proportions";
        EXPECT_EQ(first.language(), "");
        EXPECT_EQ(first.key(KeyAction::Shoot), KeyCode::Space);
        EXPECT_EQ(first.key(KeyAction::Pause), KeyCode::Back);
        EXPECT_FALSE(first.window().has_value());

        first.setMusicVolume(130);  // clamped
        first.setEffectsVolume(40);
        first.setFullscreen(true);
        first.setPictureFill(PictureFill::Stretch);
        first.setLanguage("zh");
        first.setKey(KeyAction::Shoot, KeyCode::J);
        first.setKey(KeyAction::Up, KeyCode::Enter);  // the menus' own key: refused
        first.setWindow({30, 40, 1280, 720});
    }
    DesktopSettings next(path);
    EXPECT_EQ(next.musicVolume(), 100);
    EXPECT_EQ(next.effectsVolume(), 40);
    EXPECT_TRUE(next.fullscreen());
    EXPECT_EQ(next.pictureFill(), PictureFill::Stretch);
    EXPECT_EQ(next.language(), "zh");
    EXPECT_EQ(next.key(KeyAction::Shoot), KeyCode::J);
    EXPECT_EQ(next.key(KeyAction::Up), KeyCode::W);
    ASSERT_TRUE(next.window().has_value());
    EXPECT_EQ(next.window()->x, 30);
    EXPECT_EQ(next.window()->width, 1280);
    EXPECT_EQ(next.window()->height, 720);
}

TEST(DesktopSettingsTest, ADamagedFileIsTheDefaultsWithOneLineNamingIt) {
    for (const char* damage : {"{\"effectsVolume\": 4", "[1, 2, 3]", "\x01\x02garbage"}) {
        SCOPED_TRACE(damage);
        eng::test::TempDir tmp;
        const std::string path = tmp / "vantorel/desktop.json";
        eng::test::writeFile(path, damage);
        eng::test::LogCapture log;
        DesktopSettings settings(path);
        EXPECT_EQ(settings.effectsVolume(), 100);
        EXPECT_EQ(settings.key(KeyAction::Shoot), KeyCode::Space);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].text.find("desktop.json"), std::string::npos) << log.lines[0].text;
        settings.setEffectsVolume(70);  // and the next write makes it whole again
        EXPECT_EQ(DesktopSettings(path).effectsVolume(), 70);
    }
}

TEST(DesktopSettingsTest, AHandEditedKeyOrValueOutOfRangeIsTheDefault) {
    eng::test::TempDir tmp;
    const std::string path = tmp / "desktop.json";
    eng::test::writeFile(path, R"({"keyShoot": 9999, "keyUp": 6, "musicVolume": -5,
                                  "pictureFill": 7, "windowWidth": 0})");
    DesktopSettings settings(path);
    EXPECT_EQ(settings.key(KeyAction::Shoot), KeyCode::Space);
    EXPECT_EQ(settings.key(KeyAction::Up), KeyCode::W) << "the arrow Up is not choosable";
    EXPECT_EQ(settings.musicVolume(), 0);
    EXPECT_EQ(settings.pictureFill(), PictureFill::Bars);
    EXPECT_FALSE(settings.window().has_value());
}

}  // namespace
}  // namespace vantorel::test
