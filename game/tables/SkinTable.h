#pragma once

// The five archer skins (archer types 1..5): the shop's cards, the profile's "skinBuyed_<id>"
// keys, the animations "Archer%02d". Header-only and free of game types, so the content
// generator can include it.

#include <array>
#include <cstddef>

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

static_assert(
    [] {
        for (int i = 0; i < kSkinCount; ++i) {
            const SkinRow& row = kSkins[static_cast<std::size_t>(i)];
            if (row.id != i + 1 || (i >= kComputerSkinCount && row.wornByComputers))
                return false;
        }
        return true;
    }(),
    "skins are listed by id, the computers' skins first");

}  // namespace vantorel
