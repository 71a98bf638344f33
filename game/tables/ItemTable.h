#pragma once

// The two battle items: the profile counts them (keys "daoju_num_<type>") and the battle
// screen spends them. Header-only and free of game types, so the content generator can include
// it.

#include <array>

namespace vantorel {

// The profile's calls take the item type as its number: 1 or 2.
enum class ItemType : int {
    HeartRefill = 1,  // refills every heart; kept when the hearts are already full
    Shield = 2,       // a shield of kShieldItemCharges hits; kept while a shield is up
};

constexpr int itemNumber(ItemType type) {
    return static_cast<int>(type);
}

inline constexpr int kShieldItemCharges = 3;  // hits a shield item absorbs

struct ItemRow {
    ItemType type;
    int startingCount;  // what a new profile holds
};

inline constexpr int kItemTypeCount = 2;

inline constexpr std::array<ItemRow, kItemTypeCount> kItems{{
    {ItemType::HeartRefill, 1},
    {ItemType::Shield, 1},
}};

}  // namespace vantorel
