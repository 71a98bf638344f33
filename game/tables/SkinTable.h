#pragma once

// The five archer skins (archer types 1..5): the shop's cards, the profile's "skinBuyed_<id>"
// keys, the animations "Archer%02d". Header-only and free of game types, so the content
// generator can include it.

#include <array>
#include <cstddef>

#include "tables/RowOrder.h"

namespace vantorel {

struct SkinRow {
    int id;
    bool ownedAtStart;     // a new profile owns it; gift pack <id> unlocks the others
    bool wornByComputers;  // computer archers may wear it
};

inline constexpr int kSkinCount = 5;

inline constexpr std::array<SkinRow, kSkinCount> kSkins{{
    {1, true, true},
    {2, false, true},
    {3, false, true},
    {4, false, true},
    {5, false, false},  // the player's alone
}};

// Computer archers draw their skin from the first this many rows.
inline constexpr int kComputerSkinCount = [] {
    int n = 0;
    while (n < kSkinCount && kSkins[static_cast<std::size_t>(n)].wornByComputers)
        ++n;
    return n;
}();

static_assert(idsInOrder(kSkins, 1), "skins are listed by id from 1");
static_assert(
    [] {
        for (int i = kComputerSkinCount; i < kSkinCount; ++i)
            if (kSkins[static_cast<std::size_t>(i)].wornByComputers)
                return false;
        return true;
    }(),
    "the computers' skins come first");

}  // namespace vantorel
