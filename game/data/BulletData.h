#pragma once

#include <cstdint>
#include <string>

namespace vantorel {

// One row of BulletData.json: the data of one arrow type. Fields carry the names of their
// JSON keys (the spelling "attactoin" included); a field the table never gave stays zero.
struct BulletData {
    std::int32_t id = 0;  // arrow type, 0 to 6
    std::string name;
    std::int32_t attactoin = 0;
    std::int32_t att = 0;         // damage of one hit, in hearts
    std::int32_t attdis = 0;      // range in map points; stationary types last attdis / 650 s
    float attspeed = 0.0f;        // loaded, but moves nothing: battle/Tuning.h sets the arrow step
    std::int32_t actiontype = 0;  // animation the arrow's effect plays
};

}  // namespace vantorel
