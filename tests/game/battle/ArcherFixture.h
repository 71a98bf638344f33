#pragma once

// A fixture for the archer and arrow tests: a fresh director and running scene, a private
// profile, and the shipped tables, pictures and animations, searched as start-up lays them out.
// Only the battle map is our own, so that the one obstacle is known here: a folder searched
// before the shipped content holds map/map.tmx, 39 x 39 tiles of 72 points with one obstacle
// at (1008, 1008), 72 x 72.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/GameTeardown.h"
#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "battle/Tuning.h"
#include "data/DataManager.h"
#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {

inline constexpr double kPi = std::numbers::pi;

inline float degrees(double d) {
    return static_cast<float>(d * kPi / 180.0);
}

// An angle in [0, 360) degrees, for comparing directions that may differ by a full turn.
inline double wrappedDegrees(float radians) {
    double d = std::fmod(static_cast<double>(radians) * 180.0 / kPi, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d >= 360.0 - 1e-4)
        d -= 360.0;
    return d;
}

class ArcherTest : public EngineTest {
  protected:
    // The fixture map's obstacle.
    static constexpr eng::Rect kObstacle{1008, 1008, 72, 72};

    void SetUp() override {
        destroyGameSingletons();
        EngineTest::SetUp();
        eng::installSdlImageDecoder();
        eng::clearReportedContentErrors();
        writeFixtureContent();
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setContentRoot(VANTOREL_CONTENT_DIR);
        // As start-up lays them out for an English device, with the fixture folder in front.
        files.setSearchPaths(
            {content_.path(), "music", "img", "figure", "ui", "effect", "prop", "data", "img_en"});
        eng::seedRandom(20240517);
    }

    void TearDown() override {
        // Every picture and animation the archers and arrows ask for exists. Text is not drawn
        // here, so the missing font rasterizer is no fault.
        for (const eng::test::LogLine& line : log_.lines) {
            if (line.tag == "content" && line.text.find("no font rasterizer") == std::string::npos)
                ADD_FAILURE() << "content problem: " << line.text;
        }
        scene = nullptr;
        destroyGameSingletons();
        EngineTest::TearDown();
    }

    // A lone archer in the running scene, outside any match: no map, an empty registry.
    eng::RefPtr<ArcherSprite> addArcher(eng::Vec2 position = {1400, 1400}, int type = 1,
                                        int nameIndex = 3) {
        eng::RefPtr<ArcherSprite> archer =
            ArcherSprite::createArcherSprite(position, type, nameIndex);
        scene->addChild(archer);
        return archer;
    }

    // A whole match on the fixture map, with every archer of the registry paused and parked
    // along the top edge, out of the way of the tests' arrows.
    GameMap* startMatch() {
        SpriteManager::getInstance()->clearAllData();
        DataManager::getInstance().clearAINameIndex();
        map_ = GameMap::createGameMap();
        scene->addChild(map_, -1);
        SpriteManager* registry = SpriteManager::getInstance();
        registry->pauseAllArcher(true);
        float x = 100.0f;
        for (const auto& archer : registry->getArchers()) {
            archer->setPosition(x, 2750.0f);
            x += 100.0f;
        }
        return map_.get();
    }

    // An archer of the match's map that the registry does not know: it steps and shoots, but
    // arrows never test it.
    eng::RefPtr<ArcherSprite> addMapArcher(eng::Vec2 position, bool computer = true, int type = 1) {
        eng::RefPtr<ArcherSprite> archer = ArcherSprite::createArcherSprite(position, type, 3);
        archer->setMap(map_.get());
        archer->setIsAI(computer);
        if (!computer)
            archer->setSpeedRate(tuning::kPlayerSpeed);
        map_->addChild(archer, computer ? 99 : 100);
        return archer;
    }

    // A point of the match at least `clearance` points from every pellet and from the
    // obstacle, away from the edges and the parked archers, so an archer standing there eats
    // nothing.
    eng::Vec2 quietSpot(float clearance = 120.0f) const {
        SpriteManager* registry = SpriteManager::getInstance();
        for (float y = 600.0f; y <= 2200.0f; y += 36.0f) {
            for (float x = 600.0f; x <= 2200.0f; x += 36.0f) {
                const eng::Vec2 p{x, y};
                const eng::Rect grown{
                    kObstacle.origin.x - clearance, kObstacle.origin.y - clearance,
                    kObstacle.size.width + 2 * clearance, kObstacle.size.height + 2 * clearance};
                if (grown.containsPoint(p))
                    continue;
                bool nearFood = false;
                for (int c = 0; c < battle::kCellCount && !nearFood; ++c)
                    for (int r = 0; r < battle::kCellCount && !nearFood; ++r)
                        for (const auto& pellet : registry->getFoodList(c, r))
                            if (pellet->getPosition().distance(p) < clearance)
                                nearFood = true;
                if (!nearFood)
                    return p;
            }
        }
        ADD_FAILURE() << "no quiet spot on the map";
        return {1400, 1400};
    }

    // The arrows on the match's map, in creation order.
    std::vector<BulletSprite*> arrows() const {
        std::vector<BulletSprite*> found;
        if (!map_)
            return found;
        for (const auto& child : map_->getChildren())
            if (auto* arrow = dynamic_cast<BulletSprite*>(child.get()))
                found.push_back(arrow);
        return found;
    }

    // Turns the archer until it faces `direction` (a few frames' worth of turning steps).
    static void face(ArcherSprite& archer, float direction) {
        archer.setTargetDirection(direction);
        for (int i = 0; i < 20 && archer.getDirection() != direction; ++i)
            archer.rotateDirection();
        ASSERT_EQ(archer.getDirection(), direction);
    }

    eng::test::TempDir profile_;
    eng::test::ScopedEnv profileEnv_{"VANTOREL_PROFILE_DIR", profile_.path().c_str()};
    eng::test::TempDir content_;
    eng::test::LogCapture log_;
    eng::RefPtr<GameMap> map_;

  private:
    void writeFixtureContent() const {
        // The file measures y downward to the object's top: 2808 - 1008 - 72 = 1728.
        eng::test::writeFile(content_ / "map/map.tmx",
                             "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" "
                             "width=\"39\" height=\"39\" tilewidth=\"72\" tileheight=\"72\">\n"
                             "<objectgroup id=\"1\" name=\"zhangai\">\n"
                             "<object id=\"1\" x=\"1008\" y=\"1728\" width=\"72\" height=\"72\"/>\n"
                             "</objectgroup>\n</map>\n");
    }
};

}  // namespace vantorel::test
