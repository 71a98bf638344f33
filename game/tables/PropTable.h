#pragma once

// The props a player picks on the prop choice panel: one row per prop id. The registry applies
// a prop by its row's effect and the content generator draws the prop's icon from the same
// effect, so what an icon shows and what its prop does cannot drift apart. Header-only and
// free of game types, so the content generator can include it.

#include <array>
#include <cstddef>

#include "tables/RowOrder.h"

namespace vantorel {

// What picking a prop does to the player's archer.
enum class PropEffect {
    ArrowType,      // shoots the row's arrow type from now on
    Shrink,         // the body 0.1 smaller, never below the archer's floor of 0.6
    WalkThrough,    // walks through obstacles, and its arrows pass them
    ArrowsThrough,  // its arrows pass obstacles
    BackArrow,      // one more arrow shot backward, up to kPropArrowCountCap
    FasterExp,      // experience gains weigh kPropFasterExp times
    MoreVolleys,    // one more volley per attack, up to kPropArrowCountCap
    MoreHearts,     // two more hearts of capacity while it is kPropHeartCapacityLimit or less
    FrontArrow,     // one more arrow in the forward fan, up to kPropArrowCountCap
};

// The caps and amounts the effects use.
inline constexpr int kPropArrowCountCap = 3;       // arrows forward, backward, volleys
inline constexpr int kPropHeartCapacityLimit = 7;  // hearts of capacity; above it no more
inline constexpr double kPropShrinkStep = 0.1;     // node scale, subtracted in double
inline constexpr float kPropFasterExp = 1.5f;      // experience weight

struct PropRow {
    int id;
    PropEffect effect;
    int arrowType;            // the arrow type of an ArrowType prop; -1 for the others
    const char* description;  // what the prop does and its icon shows
};

inline constexpr int kPropCount = 14;

inline constexpr std::array<PropRow, kPropCount> kProps{{
    {0, PropEffect::ArrowType, 0, "shoots arrow type 0"},
    {1, PropEffect::ArrowType, 1, "shoots arrow type 1"},
    {2, PropEffect::ArrowType, 2, "shoots arrow type 2"},
    {3, PropEffect::ArrowType, 3, "shoots arrow type 3"},
    {4, PropEffect::ArrowType, 5, "shoots arrow type 5"},  // type 4 is never handed out
    {5, PropEffect::ArrowType, 6, "shoots arrow type 6"},
    {6, PropEffect::Shrink, -1, "a smaller body"},
    {7, PropEffect::WalkThrough, -1, "walks through obstacles, its arrows pass them"},
    {8, PropEffect::ArrowsThrough, -1, "its arrows pass obstacles"},
    {9, PropEffect::BackArrow, -1, "one more arrow backward"},
    {10, PropEffect::FasterExp, -1, "experience weighs 1.5 times"},
    {11, PropEffect::MoreVolleys, -1, "one more volley per attack"},
    {12, PropEffect::MoreHearts, -1, "two more hearts"},
    {13, PropEffect::FrontArrow, -1, "one more arrow forward"},
}};

// The row of a prop id, or null for an id outside 0..13.
constexpr const PropRow* findProp(int id) {
    return id >= 0 && id < kPropCount ? &kProps[static_cast<std::size_t>(id)] : nullptr;
}

static_assert(idsInOrder(kProps), "prop rows are listed in id order");

}  // namespace vantorel
