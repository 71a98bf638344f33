#pragma once

// The gift packs 0..7 the gift dialog offers: what claiming each grants, and what follows.
// The profile grants a pack by its row and the content generator draws the pack's picture from
// the same row. Header-only and free of game types, so the content generator can include it.

#include <array>
#include <cstddef>

#include "tables/ItemTable.h"
#include "tables/RowOrder.h"

namespace vantorel {

enum class GiftGrant {
    FreshProps,    // a new prop choice in the match
    Items,         // itemCount items of itemType
    SkinAndItems,  // unlocks the skin, then itemCount items of itemType
    Resurrection,  // itemCount items of itemType, then the player's archer rises again
};

struct GiftPackRow {
    int id;
    GiftGrant grant;
    int skin;  // SkinAndItems only; 0 for the others
    ItemType itemType;
    int itemCount;  // 0 when the pack grants no items
};

// The packs the screens ask for by name.
inline constexpr int kFreshPropsPack = 0;
inline constexpr int kShieldPack = 1;
inline constexpr int kHeartPack = 6;  // also the offer every main menu greets the player with
inline constexpr int kResurrectionPack = 7;

inline constexpr int kGiftPackCount = 8;

inline constexpr std::array<GiftPackRow, kGiftPackCount> kGiftPacks{{
    {0, GiftGrant::FreshProps, 0, ItemType::HeartRefill, 0},
    {1, GiftGrant::Items, 0, ItemType::Shield, 5},
    {2, GiftGrant::SkinAndItems, 2, ItemType::Shield, 5},
    {3, GiftGrant::SkinAndItems, 3, ItemType::HeartRefill, 5},
    {4, GiftGrant::SkinAndItems, 4, ItemType::Shield, 5},
    {5, GiftGrant::SkinAndItems, 5, ItemType::HeartRefill, 5},
    {6, GiftGrant::Items, 0, ItemType::HeartRefill, 5},
    {7, GiftGrant::Resurrection, 0, ItemType::HeartRefill, 5},
}};

// The row of a pack id, or null for an id outside 0..7.
constexpr const GiftPackRow* findGiftPack(int id) {
    return id >= 0 && id < kGiftPackCount ? &kGiftPacks[static_cast<std::size_t>(id)] : nullptr;
}

// A skin pack is offered only while its skin is not owned, and its claim rebuilds the shop.
constexpr bool isSkinPack(int id) {
    const GiftPackRow* row = findGiftPack(id);
    return row && row->grant == GiftGrant::SkinAndItems;
}

static_assert(idsInOrder(kGiftPacks), "gift packs are listed in id order");
static_assert(
    [] {
        for (const GiftPackRow& row : kGiftPacks)
            if (row.grant == GiftGrant::SkinAndItems && row.skin != row.id)
                return false;
        return true;
    }(),
    "the shop opens pack <skin> for a skin, so a skin pack's skin is its own id");

}  // namespace vantorel
