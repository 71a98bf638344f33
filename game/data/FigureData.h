#pragma once

#include <cstdint>

namespace vantorel {

// One row of FigureData.json: the figures of one archer type (skin). Fields carry the names
// of their JSON keys; a field the table never gave stays zero.
struct FigureData {
    std::int32_t id = 0;     // archer type, 1 to 5
    std::int32_t speed = 0;  // loaded, but moves nothing: battle/Tuning.h sets the speeds
    std::int32_t hp = 0;     // hearts; also picks the hearts picture "%dxue.png"
    float hpfloat = 0.0f;
};

}  // namespace vantorel
