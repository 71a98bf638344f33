#pragma once

// A fixture for the archer and arrow tests: a fresh director and running scene, a private
// profile, the shipped tables and pictures, and small animations and a battle map of our own
// so that bone names, animation numbers, arrow outlines and the one obstacle are known here.
//
// Fixture content (a folder searched before the shipped content):
//   Archer01..Archer05: bones "body" and "throw" (3 weapon slots); 19 animations of 0.3 s
//   zidantexiao: one bone; 5 animations of 0.3 s
//   effect: bone "head" showing a 40 x 10 picture centred 20 points ahead, so an arrow's
//           outline is x 0..40, y -5..5 in its own space; 7 animations
//   map/map.tmx: 39 x 39 tiles of 72 points, one obstacle at (1008, 1008), 72 x 72

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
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
        resetGame();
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
        SpriteManager::destroyInstance();
        EngineTest::TearDown();
        resetGame();
    }

    static void resetGame() {
        SpriteManager::destroyInstance();
        SceneManager::destroyInstance();
        DataManager::destroyInstance();
        eng::SettingsStore::destroyInstance();
        eng::AnimationRegistry::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::destroyInstance();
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
            archer->setSpeedRate(5.25f);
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
    eng::RefPtr<GameMap> map_;

  private:
    void writePicture(const std::string& name, int width, int height) const {
        eng::Image image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<std::size_t>(width * height * 4), 200);
        std::string error;
        std::filesystem::create_directories(std::filesystem::path(content_ / name).parent_path());
        ASSERT_TRUE(eng::writePng(image, content_ / name, error)) << error;
    }

    static std::string frame(const char* name, int x, int w, int h) {
        return std::string("<key>") + name + "</key><dict><key>x</key><integer>" +
               std::to_string(x) + "</integer><key>y</key><integer>0</integer><key>w</key>" +
               "<integer>" + std::to_string(w) + "</integer><key>h</key><integer>" +
               std::to_string(h) + "</integer></dict>\n";
    }

    // `count` animations of 3 frames at 10 fps, each nudging `bone` a little.
    static std::string animations(int count, const char* bone) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ",\n";
            text += "{\"name\": \"a" + std::to_string(i) + "\", \"fps\": 10, \"frames\": 3, " +
                    "\"bones\": {\"" + bone + "\": [{\"frame\": 0}, {\"frame\": 2, \"y\": 1}]}}";
        }
        return text + "]";
    }

    void writeFixtureContent() const {
        writePicture("parts.png", 112, 16);
        eng::test::writeFile(
            content_ / "parts.plist",
            "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n"
            "<key>texture</key><string>parts.png</string>\n<key>frames</key><dict>\n" +
                frame("body.png", 0, 16, 16) + frame("bow0.png", 16, 8, 4) +
                frame("bow1.png", 24, 8, 4) + frame("bow2.png", 32, 8, 4) +
                frame("fx.png", 40, 16, 16) + frame("arrow.png", 56, 40, 10) +
                "</dict></dict></plist>\n");
        for (int type = 1; type <= 5; ++type) {
            char name[32];
            std::snprintf(name, sizeof name, "Archer%02d.ExportJson", type);
            eng::test::writeFile(
                content_ / name,
                std::string("{\"atlases\": [\"parts.plist\"], \"bones\": [\n") +
                    "{\"name\": \"body\", \"z\": 1, \"displays\": [\"body.png\"]},\n" +
                    "{\"name\": \"throw\", \"x\": 10, \"z\": 2, \"displays\": [\"bow0.png\", "
                    "\"bow1.png\", \"bow2.png\"]}],\n\"animations\": " +
                    animations(19, "body") + "}\n");
        }
        eng::test::writeFile(content_ / "zidantexiao.ExportJson",
                             std::string("{\"atlases\": [\"parts.plist\"], \"bones\": [\n") +
                                 "{\"name\": \"fx\", \"displays\": [\"fx.png\"]}],\n" +
                                 "\"animations\": " + animations(5, "fx") + "}\n");
        // The arrow's picture does not move, so its outline is the same in every frame.
        std::string effects = "[";
        for (int i = 0; i < 7; ++i)
            effects += std::string(i > 0 ? ",\n" : "") + "{\"name\": \"e" + std::to_string(i) +
                       "\", \"fps\": 10, \"frames\": 3}";
        eng::test::writeFile(
            content_ / "effect.ExportJson",
            std::string("{\"atlases\": [\"parts.plist\"], \"bones\": [\n") +
                "{\"name\": \"head\", \"x\": 20, \"displays\": [\"arrow.png\"]}],\n" +
                "\"animations\": " + effects + "]}\n");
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
