#pragma once

// The arrow (bullet) types 0..6: one row per type with everything that differs by type, on the
// arrow's side and on the shooting archer's. The bullet table (BulletData.json) adds damage,
// range and the effect's animation number. Arrows make no sound of their own. Header-only and
// free of game types, so the content generator can include it.

#include <array>
#include <cstddef>

#include "tables/RowOrder.h"

namespace vantorel {

enum class ArrowMotion {
    Flies,  // tuning::kArrowStep points a frame until it has flown its range; its effect loops
    Stays,  // a strike: stays where it lands for a while; its effect plays once
};

// The archer body's animation set while it holds the weapon.
enum class WeaponSet { A, B, C };

// throwDisplay: leave the bone "throw" showing whatever it shows.
inline constexpr int kKeepThrowDisplay = -2;

struct ArrowTypeRow {
    int id;
    ArrowMotion motion;
    float radius;            // a circle hit area of this radius; 0: the effect's box, turned
    float muzzleX, muzzleY;  // where arrows leave the archer, before the facing turns it
    int throwDisplay;        // display shown on the body's bone "throw"; -1 hides it
    WeaponSet weaponSet;
    bool singleArrow;       // one volley of one arrow per attack, whatever the counts
    bool dealtToComputers;  // computer archers may be given it
};

inline constexpr int kArrowTypeCount = 7;

inline constexpr std::array<ArrowTypeRow, kArrowTypeCount> kArrowTypes{{
    {0, ArrowMotion::Flies, 0.0f, 40.0f, 0.0f, kKeepThrowDisplay, WeaponSet::A, false, true},
    {1, ArrowMotion::Flies, 20.0f, -15.0f, -25.0f, 0, WeaponSet::B, false, true},
    {2, ArrowMotion::Flies, 30.0f, -15.0f, -25.0f, 1, WeaponSet::B, false, true},
    {3, ArrowMotion::Stays, 0.0f, 85.0f, 10.0f, kKeepThrowDisplay, WeaponSet::C, true, true},
    {4, ArrowMotion::Stays, 0.0f, -15.0f, -25.0f, -1, WeaponSet::B, true, false},
    {5, ArrowMotion::Flies, 40.0f, -15.0f, -25.0f, 2, WeaponSet::B, false, true},
    {6, ArrowMotion::Flies, 0.0f, -15.0f, -25.0f, 3, WeaponSet::B, false, true},
}};

// What a type outside 0..6 behaves as: a flying box from the common muzzle, bone untouched.
inline constexpr ArrowTypeRow kUnknownArrowType{
    -1, ArrowMotion::Flies, 0.0f, -15.0f, -25.0f, kKeepThrowDisplay, WeaponSet::B, false, false};

constexpr const ArrowTypeRow& arrowTypeRow(int id) {
    return id >= 0 && id < kArrowTypeCount ? kArrowTypes[static_cast<std::size_t>(id)]
                                           : kUnknownArrowType;
}

static_assert(idsInOrder(kArrowTypes), "arrow type rows are listed in id order");

}  // namespace vantorel
