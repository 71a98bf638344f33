#pragma once

// A fixture for the battle world's tests: a fresh director with a running scene, the real
// content as start-up lays it out for an English device, a private profile, a fixed seed, and
// the game's singletons starting and ending clean. A test may put a folder of its own in front
// of the content (useOverrides) to swap in another "map/map.tmx".

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameTeardown.h"
#include "app/SceneManager.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/FontRasterizer.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {

inline constexpr long kFixedSeed = 20250101;

class RegistryTest : public EngineTest {
  protected:
    void SetUp() override {
        destroyGameSingletons();
        EngineTest::SetUp();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::FileUtils::getInstance().setSearchPaths(searchPaths());
        eng::seedRandom(kFixedSeed);
        FoodSprite::tempSymbol = 1;
    }
    void TearDown() override {
        scene->removeAllChildren();
        scene = nullptr;
        destroyGameSingletons();
        eng::setFontRasterizer(nullptr);
        EngineTest::TearDown();
    }

    // As start-up sets them for an English device; `front` goes before them all.
    static std::vector<std::string> searchPaths(const std::string& front = "") {
        std::vector<std::string> paths;
        if (!front.empty())
            paths.push_back(front);
        for (const char* folder :
             {"music", "img", "figure", "ui", "effect", "prop", "data", "img_en"})
            paths.emplace_back(folder);
        return paths;
    }

    // Files written here are found before the shipped content (e.g. "map/map.tmx").
    void useOverrides() { eng::FileUtils::getInstance().setSearchPaths(searchPaths(tmp_.path())); }
    void writeOverride(const std::string& name, const std::string& bytes) {
        eng::test::writeFile(tmp_ / name, bytes);
    }

    // What the battle screen does on creation.
    GameMap* startMatch() {
        SpriteManager::getInstance()->clearAllData();
        DataManager::getInstance().clearAINameIndex();
        eng::RefPtr<GameMap> map = GameMap::createGameMap();
        scene->addChild(map.get(), -1);
        return map.get();
    }

    SpriteManager& registry() { return *SpriteManager::getInstance(); }

    // True when no obstacle's grown rectangle holds the point (its border included).
    bool isFree(eng::Vec2 point) {
        for (const auto& obstacle : registry().getZhangaiRects())
            if (obstacle->getRect().containsPoint(point))
                return false;
        return true;
    }

    eng::test::TempDir tmp_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", (tmp_ / "profile").c_str()};
    eng::test::LogCapture log_;
};

// A TMX of 39 x 39 tiles of 72 points holding only the object group `body` (no tile layers).
inline std::string obstacleMap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"39\" height=\"39\" "
           "tilewidth=\"72\" tileheight=\"72\" infinite=\"0\">\n" +
           body + "</map>\n";
}

// One rectangle given in y-up map points, written as the file measures it (y down to its top).
inline std::string obstacleObject(float x, float yUp, float width, float height) {
    const float yDown = 2808.0f - yUp - height;
    auto text = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    return "  <object x=\"" + text(x) + "\" y=\"" + text(yDown) + "\" width=\"" + text(width) +
           "\" height=\"" + text(height) + "\"/>\n";
}

// Obstacles whose grown rectangles cover the whole spawn area except two open 40 x 40 holes,
// one in cell (10, 10) around (760, 760) and one in cell (30, 30) around (2200, 2200): every
// random point takes many redraws, and about half of them land in each hole.
inline std::string twoHoleMap() {
    std::string body = " <objectgroup name=\"zhangai\">\n";
    body += obstacleObject(25, 25, 690, 2758);    // left of the first hole's column
    body += obstacleObject(805, 25, 1350, 2758);  // between the holes' columns
    body += obstacleObject(2245, 25, 538, 2758);  // right of the second hole's column
    body += obstacleObject(740, 25, 40, 690);     // below the first hole
    body += obstacleObject(740, 805, 40, 1978);   // above it
    body += obstacleObject(2180, 25, 40, 2130);   // below the second hole
    body += obstacleObject(2180, 2245, 40, 538);  // above it
    body += " </objectgroup>\n";
    return obstacleMap(body);
}

inline bool inHoleA(eng::Vec2 p) {
    return p.x > 740 && p.x < 780 && p.y > 740 && p.y < 780;
}
inline bool inHoleB(eng::Vec2 p) {
    return p.x > 2180 && p.x < 2220 && p.y > 2180 && p.y < 2220;
}

}  // namespace vantorel::test
