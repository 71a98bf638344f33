#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

namespace eng {

// One <objectgroup> of a TMX map: named shapes (obstacles, spawn areas) that the game reads as
// key-value maps rather than draws.
//
// Each object's map holds its attributes and its <properties>. Numbers are kept as the file
// writes them: whole numbers as ints, fractional ones as doubles, so callers truncate or round
// as they see fit. Geometry is converted to the map's y-up points (see TmxObjects.h).
class TiledObjectGroup {
  public:
    TiledObjectGroup(std::string name, Vec2 offset, std::vector<ValueMap> objects,
                     bool visible = true)
        : name_(std::move(name)),
          offset_(offset),
          objects_(std::move(objects)),
          visible_(visible) {}

    const std::string& getName() const { return name_; }
    // The group's offsetx / offsety as the file gives them (y measured downward), plus those of
    // the group layers it is in; it is already applied to every object's x and y.
    Vec2 getOffset() const { return offset_; }
    // False when the group, or a group layer it is in, is hidden (visible="0"): the editor
    // shows none of its objects.
    bool isVisible() const { return visible_; }
    // In the file's order.
    const std::vector<ValueMap>& getObjects() const { return objects_; }

  private:
    std::string name_;
    Vec2 offset_;
    std::vector<ValueMap> objects_;
    bool visible_ = true;
};

}  // namespace eng
