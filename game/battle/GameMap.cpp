#include "battle/GameMap.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "battle/BattleConstants.h"
#include "battle/FoodSprite.h"
#include "battle/SpriteManager.h"
#include "engine/base/Color.h"
#include "engine/content/ContentError.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatch.h"
#include "engine/tilemap/TiledMap.h"

namespace vantorel {

namespace {

constexpr const char* kMapFile = "map/map.tmx";
constexpr const char* kGroundImage = "map/fangkuai.png";
constexpr const char* kExpFoodImage = "img/jingyan.png";
constexpr const char* kHeartFoodImage = "img/xue.png";
constexpr const char* kObstacleGroup = "zhangai";
constexpr std::size_t kBatchCapacity = 29;

constexpr float kBackdropSize = 5000.0f;
constexpr float kBackdropOrigin = -1096.0f;
constexpr eng::Color4B kBackdropColor{255, 140, 0, 255};

// Spawn points are drawn from this square; the map must leave some of it free.
constexpr float kSpawnMin = 50.0f;
constexpr float kSpawnMax = 2758.0f;
constexpr float kFreePointGridStep = 8.0f;

// Bounds every redraw loop: content whose free space is too small to hit by chance is as broken
// as content with none, and a stop with a message beats a frozen game.
constexpr int kMaxPointDraws = 100000;

// The battlefield cannot be played without its map: say what is wrong and stop, rather than
// run a match with no obstacles or spin forever looking for a free spawn point.
[[noreturn]] void stopForBrokenContent(std::string_view file, std::string_view problem) {
    eng::reportContentError(file, problem);
    std::exit(1);
}

// The engine hands objects over already in y-up points, but obstacles are made from the file's
// own numbers taken as whole numbers; undo the conversion, truncate, and convert again. The
// undoing is snapped to a millionth so that double rounding cannot turn 10 into 9.999999.
double fileNumber(double value) {
    return std::trunc(std::round(value * 1e6) / 1e6);
}

bool readObstacle(const eng::ValueMap& object, double mapHeight, eng::Vec2 offset,
                  eng::Rect& outline) {
    for (const char* key : {"x", "y", "width", "height"})
        if (object.find(key) == object.end())
            return false;
    // A tile object's y is its bottom edge in the file, every other object's its top edge.
    const auto shape = object.find("shape");
    const bool tile = shape != object.end() && shape->second.asString() == "tile";
    const double offsetX = offset.x;
    const double offsetY = offset.y;
    double width = object.at("width").asDouble();
    double height = object.at("height").asDouble();
    double x = object.at("x").asDouble() - offsetX;
    double y = mapHeight - object.at("y").asDouble() - (tile ? 0.0 : height) - offsetY;
    // The editor draws a negative size as reaching the other way from x and y: so it blocks.
    if (width < 0.0) {
        x += width;
        width = -width;
    }
    if (height < 0.0) {
        y += tile ? -height : height;
        height = -height;
    }
    x = fileNumber(x);
    y = fileNumber(y);
    width = fileNumber(width);
    height = fileNumber(height);
    if (width <= 0.0 || height <= 0.0)
        return false;
    outline =
        eng::Rect(static_cast<float>(x + fileNumber(offsetX)),
                  static_cast<float>(mapHeight - y - (tile ? 0.0 : height) - fileNumber(offsetY)),
                  static_cast<float>(width), static_cast<float>(height));
    return true;
}

// What keeps an object of the obstacle group from blocking as the editor shows it ("a
// polygon", "rotated"), or empty for a plain rectangle or tile. Obstacles are axis-aligned
// rectangles; a shape of another kind would block either more or less than the map shows.
std::string unblockableShape(const eng::ValueMap& object) {
    const auto shape = object.find("shape");
    const std::string kind = shape == object.end() ? "rectangle" : shape->second.asString();
    if (kind == "ellipse")
        return "an ellipse";
    if (kind == "text")
        return "a text object";
    if (kind != "rectangle" && kind != "tile")
        return "a " + kind;
    const auto rotation = object.find("rotation");
    if (rotation != object.end() && rotation->second.asDouble() != 0.0)
        return "rotated by " + rotation->second.asString() + " degrees";
    return {};
}

bool isHidden(const eng::ValueMap& object) {
    const auto visible = object.find("visible");
    return visible != object.end() && visible->second.asInt() == 0;
}

// "object 7 "pond"": the editor's id and name, which is what its Objects panel lists.
std::string objectLabel(const eng::ValueMap& object, int index) {
    const auto id = object.find("id");
    std::string label = id != object.end() ? "object " + std::to_string(id->second.asInt())
                                           : "object " + std::to_string(index) + " (in order)";
    const auto name = object.find("name");
    if (name != object.end() && !name->second.asString().empty())
        label += " \"" + name->second.asString() + "\"";
    return label;
}

// A coarse grid is enough: the grown rectangles are closed, so a free grid point has free
// space around it that random draws can hit.
bool leavesFreeSpawnPoint(const std::vector<eng::RefPtr<ZhangaiRect>>& obstacles) {
    for (float x = kSpawnMin; x < kSpawnMax; x += kFreePointGridStep) {
        for (float y = kSpawnMin; y < kSpawnMax; y += kFreePointGridStep) {
            bool blocked = false;
            for (const auto& obstacle : obstacles) {
                if (obstacle->getRect().containsPoint({x, y})) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked)
                return true;
        }
    }
    return false;
}

eng::RefPtr<eng::SpriteBatch> makeBatch(const char* image) {
    eng::RefPtr<eng::SpriteBatch> batch = eng::SpriteBatch::create(image, kBatchCapacity);
    if (!batch)
        stopForBrokenContent(image, "picture missing; the battle map cannot be built");
    batch->setAnchorPoint({0.0f, 0.0f});
    return batch;
}

}  // namespace

eng::RefPtr<GameMap> GameMap::createGameMap() {
    eng::RefPtr<GameMap> map = createWith(eng::RefPtr<GameMap>(new GameMap()));
    map->initMap();
    return map;
}

void GameMap::initMap() {
    eng::RefPtr<eng::SpriteBatch> ground = makeBatch(kGroundImage);
    groundBatchNode_ = ground.get();
    addChild(groundBatchNode_, battle::kZGround);

    eng::RefPtr<eng::ColorLayer> backdrop =
        eng::ColorLayer::create(kBackdropColor, kBackdropSize, kBackdropSize);
    addChild(backdrop.get(), battle::kZBackdrop);
    backdrop->setPosition(kBackdropOrigin, kBackdropOrigin);

    for (int row = 0; row < battle::kCellCount; ++row) {
        for (int column = 0; column < battle::kCellCount; ++column) {
            eng::RefPtr<eng::Sprite> tile =
                eng::Sprite::createWithTexture(groundBatchNode_->getTexture());
            tile->setAnchorPoint({0.0f, 0.0f});
            tile->setPosition(battle::kCellSize * static_cast<float>(column),
                              battle::kCellSize * static_cast<float>(row));
            groundBatchNode_->addChild(tile.get());
        }
    }

    eng::RefPtr<eng::TiledMap> overlay = eng::TiledMap::create(kMapFile);
    if (!overlay)
        stopForBrokenContent(kMapFile, "the battle map does not load");
    tiledMap_ = overlay.get();
    addChild(tiledMap_, battle::kZOverlay);
    // Obstacles are measured from the map's top edge, so a map of another size would move
    // every one of them; the battlefield is fixed.
    const eng::Size extent = tiledMap_->getContentSize();
    if (extent != eng::Size(battle::kFieldSize, battle::kFieldSize))
        stopForBrokenContent(
            kMapFile, "the map is " + std::to_string(static_cast<int>(extent.width)) + " x " +
                          std::to_string(static_cast<int>(extent.height)) +
                          " points; the battlefield needs 39 x 39 tiles of 72 (2808 x 2808)");

    const eng::TiledObjectGroup* group = tiledMap_->getObjectGroup(kObstacleGroup);
    if (!group)
        stopForBrokenContent(kMapFile, "object group \"zhangai\" is missing");
    const double mapHeight = static_cast<double>(tiledMap_->getMapSize().height) *
                             static_cast<double>(tiledMap_->getTileSize().height);
    zhangaiRects_.clear();
    int index = 0;
    // A hidden group or object is not shown by the editor, so it blocks nothing.
    const std::vector<eng::ValueMap> none;
    for (const eng::ValueMap& object : group->isVisible() ? group->getObjects() : none) {
        ++index;
        if (isHidden(object))
            continue;
        if (const std::string shape = unblockableShape(object); !shape.empty()) {
            eng::reportContentError(kMapFile, objectLabel(object, index) +
                                                  " of group \"zhangai\" is " + shape +
                                                  "; obstacles are axis-aligned rectangles, so "
                                                  "it is left out");
            continue;
        }
        eng::Rect outline;
        if (!readObstacle(object, mapHeight, group->getOffset(), outline))
            stopForBrokenContent(kMapFile, "obstacle " + std::to_string(index) +
                                               " of group \"zhangai\" has no size");
        zhangaiRects_.push_back(ZhangaiRect::createZhangaiRect(outline.origin, outline.size));
    }
    if (!leavesFreeSpawnPoint(zhangaiRects_))
        stopForBrokenContent(kMapFile,
                             "the obstacles of group \"zhangai\" leave no free spawn point "
                             "between 50 and 2758");

    eng::RefPtr<eng::SpriteBatch> expFood = makeBatch(kExpFoodImage);
    expFoodBatchNode_ = expFood.get();
    addChild(expFoodBatchNode_, battle::kZOverlay);

    eng::RefPtr<eng::SpriteBatch> heartFood = makeBatch(kHeartFoodImage);
    hpFoodBatchNode_ = heartFood.get();
    addChild(hpFoodBatchNode_, battle::kZOverlay);

    // Last: the registry places archers and pellets on everything built above.
    SpriteManager::getInstance()->initMap(this);
}

FoodSprite* GameMap::addFoodSprite(int requestType, eng::Vec2 cell) {
    int kind = 0;
    if (requestType == 1 || requestType == 3)
        kind = battle::kExpFood;
    else if (requestType == 2 || requestType == 4)
        kind = battle::kHeartFood;
    else
        return nullptr;

    SpriteManager* registry = SpriteManager::getInstance();
    eng::Vec2 position = registry->getRandomPoint();
    if (requestType == 3 || requestType == 4) {
        // A replacement never lands in the cell whose pellet was just eaten.
        int draws = 1;
        while (cellOf(position) == cell) {
            if (++draws > kMaxPointDraws)
                stopForBrokenContent(kMapFile,
                                     "no free spawn point outside one cell could be found");
            position = registry->getRandomPoint();
        }
    }

    eng::RefPtr<FoodSprite> pellet = registry->makePellet(kind);
    pellet->setMapPosition(position);
    const eng::Vec2 id = pellet->getMapId();
    if (id.x < 0.0f || id.y < 0.0f)
        return nullptr;
    eng::SpriteBatch* batch = kind == battle::kExpFood ? expFoodBatchNode_ : hpFoodBatchNode_;
    batch->addChild(pellet.get());
    return pellet.get();
}

eng::Vec2 GameMap::cellOf(eng::Vec2 point) {
    // Divided in single precision and truncated toward zero, so (-72, 0) still gives 0; the
    // range test comes first so that huge or invalid values never reach the conversion.
    auto component = [](float value) {
        const float quotient = value / battle::kCellSize;
        if (!(quotient > -1.0f && quotient < static_cast<float>(battle::kCellCount)))
            return -1.0f;
        return static_cast<float>(static_cast<int>(quotient));
    };
    return {component(point.x), component(point.y)};
}

}  // namespace vantorel
