#pragma once

// What the player reads about each prop, in both languages: the name shown under its reel on
// the prop choice and the line beside its icon in the help panel. The content generator draws
// both into pictures ("propName_<id>.png" in img_en and img_zh, and the help panel's list); an
// arrow type's prop carries the arrow's name from the bullet tables. Header-only and free of
// game types, so the generator can include it.

#include <array>

#include "tables/PropTable.h"
#include "tables/RowOrder.h"

namespace vantorel {

struct PropNameRow {
    int id;  // the prop id, as in kProps
    const char* nameEn;
    const char* nameZh;
    const char* lineEn;  // one line: what picking it does
    const char* lineZh;
};

inline constexpr std::array<PropNameRow, kPropCount> kPropNames{{
    {0, "Arrow", "羽箭", "Plain arrows again: long reach, 1 damage", "换回羽箭：射程远，伤害 1"},
    {1, "Frost Orb", "冰霜球", "Icy orbs with a round hit, 1 damage", "冰霜球，圆形命中，伤害 1"},
    {2, "Fire Orb", "火焰球", "Big fire orbs, 2 damage, shorter reach", "大火球，伤害 2，射程较近"},
    {3, "Blade Strike", "剑气斩", "Spikes burst ahead: 3 damage, one a shot",
     "前方地刺爆发：伤害 3，每次一击"},
    {4, "Storm Orb", "风暴球", "The widest orb, 1 damage, short reach",
     "最大的风暴球，伤害 1，射程近"},
    {5, "Piercing Bolt", "穿云箭", "A flaming javelin: 2 damage, far", "火焰飞矛：伤害 2，射程远"},
    {6, "Shrink", "缩小", "A smaller archer (down to 0.7)", "弓箭手变小（最小 0.7）"},
    {7, "Ghost Walk", "穿墙行走", "Walk through walls, arrows too", "人和箭都能穿过墙"},
    {8, "Wall Piercer", "穿墙箭", "Your arrows fly through walls", "你的箭穿过墙壁"},
    {9, "Back Shot", "背后箭", "One more arrow backward (up to 3)", "向后多射一支箭（最多 3）"},
    {10, "Fast Learner", "经验加成", "1.5 times the experience", "经验获得 1.5 倍"},
    {11, "Extra Volley", "连射", "One more volley a shot (up to 3)", "每次多射一轮（最多 3）"},
    {12, "Big Heart", "生命上限", "Two more hearts", "生命上限加两颗心"},
    {13, "Wide Fan", "散射", "One more arrow forward (up to 3)", "向前多射一支箭（最多 3）"},
}};

static_assert(idsInOrder(kPropNames), "every prop has its names, in id order");

}  // namespace vantorel
