#pragma once

// A fixture for the battle world: a fresh director and running scene, a fresh profile, the
// game's real content and a match populated from the real tables and map, seeded. Tests then
// lay out obstacles, pellets and archers of their own on top of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTeardown.h"
#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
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
#include "engine/sprite/SpriteBatch.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "platform/SoundManager.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel {

// Reaches the registry's lists, so a test can build the small world it needs.
struct SpriteManagerTestAccess {
    static void setObstacles(SpriteManager& registry,
                             std::vector<eng::RefPtr<ZhangaiRect>> obstacles) {
        registry.setObstacles(std::move(obstacles));
    }
    // Unfiles every pellet; they stay on the map but no archer can eat them any more.
    static void clearFood(SpriteManager& registry) { registry.unfileAllFood(); }
    // A pellet of `kind` (1 experience, 2 heart) at `position`, on the map and filed in its cell.
    static FoodSprite* placeFood(SpriteManager& registry, int kind, eng::Vec2 position) {
        eng::RefPtr<FoodSprite> pellet = FoodSprite::createFoodSprite(kind);
        pellet->setMapPosition(position);
        registry.getFoodBatchNode(kind)->addChild(pellet.get());
        registry.fileFood(pellet.get());
        return pellet.get();
    }
};

namespace test {

// Start-up's search paths for an English device.
inline const std::vector<std::string>& contentSearchPaths() {
    static const std::vector<std::string> paths{"music",  "img",  "figure", "ui",
                                                "effect", "prop", "data",   "img_en"};
    return paths;
}

// Points far from each other and from the middle of the field, where tests play.
inline eng::Vec2 parkingSpot(int archerIndex) {
    return {150.0f + 280.0f * static_cast<float>(archerIndex), 2650.0f};
}

class BattleTest : public EngineTest {
  protected:
    static constexpr long kSeed = 20240611;

    void SetUp() override {
        restartGame();
        eng::clearReportedContentErrors();
        eng::installSdlImageDecoder();
        eng::installSdlFontRasterizer();
        startMatch(kSeed);
    }

    void TearDown() override {
        endMatch();
        scene = nullptr;
        destroyGameSingletons();
        eng::setFontRasterizer(nullptr);
    }

    // Ends the "process" as a restart does: every singleton goes, and a fresh director runs a
    // fresh scene over the same content, so the next match starts from nothing.
    void restartGame() {
        scene = nullptr;
        destroyGameSingletons();
        FoodSprite::tempSymbol = 1;
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_CONTENT_DIR);
        eng::FileUtils::getInstance().setSearchPaths(contentSearchPaths());
        director = eng::Director::getInstance();
        scene = eng::Scene::create();
        director->runScene(scene.get());
    }

    // As the battle screen opens a match: empty registry, free names, then the map.
    void startMatch(long seed) {
        eng::seedRandom(seed);
        registry = SpriteManager::getInstance();
        registry->clearAllData();
        DataManager::getInstance().clearAINameIndex();
        map = GameMap::createGameMap();
        scene->addChild(map.get());
    }

    void endMatch() {
        if (map)
            map->removeFromParent();
        map = nullptr;
        if (SpriteManager::hasInstance())
            registry->clearAllData();
    }

  public:
    // Public so that tables of cases can arrange the world through a pointer to the fixture.
    ArcherSprite* archer(int index) const {
        return registry->getArchers().at(static_cast<std::size_t>(index)).get();
    }
    ArcherSprite* player() const { return registry->getPlayerArcher(); }

    // No obstacles, no pellets, every archer parked far from the middle of the field and
    // waiting for its next target search: the start of most unit tests.
    void clearWorld() {
        SpriteManagerTestAccess::setObstacles(*registry, {});
        SpriteManagerTestAccess::clearFood(*registry);
        for (std::size_t i = 0; i < registry->getArchers().size(); ++i) {
            ArcherSprite* a = archer(static_cast<int>(i));
            a->setPosition(parkingSpot(static_cast<int>(i)));
            a->setTargetArcher(nullptr);
            a->setTargetChooseDelay(1.0f);
        }
    }

    ZhangaiRect* addObstacle(float x, float y, float w, float h) {
        std::vector<eng::RefPtr<ZhangaiRect>> obstacles = registry->getZhangaiRects();
        obstacles.push_back(ZhangaiRect::createZhangaiRect({x, y}, {w, h}));
        SpriteManagerTestAccess::setObstacles(*registry, obstacles);
        return obstacles.back().get();
    }

    FoodSprite* placeFood(int kind, eng::Vec2 position) {
        return SpriteManagerTestAccess::placeFood(*registry, kind, position);
    }

    // Pellets filed in the registry, by kind.
    int filedFood(int kind) const {
        int count = 0;
        for (int c = 0; c < battle::kCellCount; ++c)
            for (int r = 0; r < battle::kCellCount; ++r)
                for (const auto& pellet : registry->getFoodList(c, r))
                    count += pellet->getFoodType() == kind;
        return count;
    }

    // Lowers an archer's hearts to `hearts` (it must have at least that many).
    static void setHearts(ArcherSprite* a, float hearts) {
        const float damage = a->getHp() - hearts;
        if (damage > 0.0f)
            a->getDamage(damage);
    }

  protected:
    // Lines the content reporter wrote: missing or broken files.
    std::vector<std::string> contentErrors() const {
        std::vector<std::string> lines;
        for (const eng::test::LogLine& line : log_.lines)
            if (line.tag == "content")
                lines.push_back(line.text);
        return lines;
    }

    eng::test::TempDir profileDir_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", profileDir_.path().c_str()};
    eng::test::LogCapture log_;

    SpriteManager* registry = nullptr;
    eng::RefPtr<GameMap> map;
};

}  // namespace test
}  // namespace vantorel
