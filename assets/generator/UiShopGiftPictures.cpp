// The skin shop's pictures (its panel, the cards, the five skins and their names, the in-use mark
// and the claim button) and the gift dialog's pack pictures and close buttons.
#include <cmath>
#include <numbers>
#include <string>

#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"
#include "tables/GiftPackTable.h"
#include "tables/SkinTable.h"

namespace gen::ui {

namespace {

// Entry skin - 1 belongs to that skin number, here and in kSkinColours. Both arrays must keep the
// same order, and every id in kSkins needs an entry in each.
const Words kSkinNames[] = {
    {"Forest Ranger", "林间游侠"},  {"Frost Hunter", "霜原猎手"},  {"Ember Archer", "烬火射手"},
    {"Shadow Stalker", "暗影追猎"}, {"Golden Warden", "金辉守卫"},
};

const Rgba kSkinColours[] = {hex(0x3FAE49), hex(0x5EC8F2), hex(0xE8503A), hex(0x9B74E8),
                             hex(0xF2B630)};

Canvas shopPanel() {
    Canvas c(960, 540);
    panel(c, 10, 34, 940, 496, 28);
    return c;
}

// A card: the name at (116, 42), the skin centred at (116, 172), the hearts at (116, 296) and
// the claim button or in-use mark at (116, 352).
Canvas shopCard(bool selected) {
    Canvas c(232, 410);
    Shape card = roundedRect(8, 6, 216, 392, 20);
    c.shadow(card, 0, 5, 0.4f);
    c.fill(grow(card, 3), kInk);
    if (selected)
        c.fill(card, linearGradient({0, 6}, hex(0xFFF0A8), {0, 398}, hex(0xE0A020)));
    else
        c.fill(card, linearGradient({0, 6}, kRimTop, {0, 398}, kRimBottom));
    // The body lies 7 pixels inside the card on every side. Its dark line takes 1.5 of them, so
    // 5.5 pixels of the rim stay visible.
    Shape body = roundedRect(15, 13, 202, 378, 15);
    c.fill(grow(body, 1.5f), hex(0x0B1D45));
    c.fill(body, selected ? linearGradient({0, 13}, hex(0x3A6CC0), {0, 391}, hex(0x1E3D7A))
                          : linearGradient({0, 13}, kPanelTop, {0, 391}, kPanelBottom));
    // The stage the skin stands on, lit more when the card is selected.
    Point spot{116, 168};
    if (selected)
        for (int i = 0; i < 12; ++i) {
            // Twelve wedges 30 degrees apart make the full turn; each is about 9.5 degrees wide,
            // so gaps remain between them. They reach 120 pixels from x 116, past the card's
            // sides, and the cut with the body keeps them off the rim.
            Shape ray =
                rotate(polygon({spot, {spot.x - 10, spot.y - 120}, {spot.x + 10, spot.y - 120}}),
                       spot, static_cast<float>(i) * 30.0f);
            c.fill(intersect(ray, body), hex(0xFFF2B0, 0.14f));
        }
    c.fill(intersect(circle(spot, 96), body),
           radialGradient(spot, 96, Rgba{1, 1, 1, selected ? 0.3f : 0.14f}, Rgba{1, 1, 1, 0}));
    c.fill(ellipse({116, 262}, 78, 16), Rgba{0.02f, 0.06f, 0.16f, 0.45f});
    c.fill(ellipse({116, 258}, 74, 13), selected ? hex(0xFFD766, 0.5f) : hex(0x8FC8FF, 0.3f));
    well(c, 26, 22, 180, 42, 12);
    well(c, 40, 282, 152, 28, 10);
    if (selected)
        for (Point p : {Point{30, 100}, Point{200, 80}, Point{196, 230}})
            twinkle(c, p, 9, hex(0xFFF2B0));
    return c;
}

Canvas skinPicture(int skin) {
    Canvas c(170, 190);
    drawArcher(c, 5, 5, 160, 180, skin);
    return c;
}

Canvas skinName(int skin, Lang lang) {
    Canvas c(200, 44);
    TextStyle style = panelText(26);
    // Only the lower end of the gradient takes the skin's colour, lightened; the upper end stays
    // that of the panel text.
    style.bottom = lighten(kSkinColours[skin - 1], 0.35f);
    drawText(c, kSkinNames[skin - 1].in(lang), {100, 22}, 196, style);
    return c;
}

void iconCheck(Canvas& c, Point p, float s) {
    // The two strokes share their lower corner and are united before outlining, so the outline
    // runs around the whole tick and not across the joint.
    Shape tick = unite(
        line({p.x - s * 0.3f, p.y}, {p.x - s * 0.08f, p.y + s * 0.24f}, s * 0.16f),
        line({p.x - s * 0.08f, p.y + s * 0.24f}, {p.x + s * 0.34f, p.y - s * 0.26f}, s * 0.16f));
    outlined(c, tick, kWhite, kInk, s * 0.06f);
}

Canvas inUseMark(Lang lang) {
    Canvas c(170, 58);
    Shape tag = capsule(4, 4, 162, 44);
    c.shadow(tag, 0, 3, 0.3f);
    glossy(c, tag, kGreen, 2.5f);
    Point mark{28, 26};
    c.fill(circle(mark, 17), darken(kGreen, 0.25f));
    iconCheck(c, mark, 28);
    // Centred at 102 with 112 pixels of room, the words stay within x 46 to 158. The disc behind
    // the tick ends at x 45, so a wider disc or label would make them overlap.
    drawText(c, Words{"In Use", "使用中"}.in(lang), {102, 26}, 112, buttonText(kGreen, 24));
    return c;
}

// The card of a pack: a prop card with a mark on it.
void propCard(Canvas& c, Point bottom, float degrees, Rgba colour, bool question) {
    // Turned about a point below the card, so the three fan out like a hand of cards.
    Point pivot{bottom.x, bottom.y + 60};
    Shape card = rotate(roundedRect(bottom.x - 36, bottom.y - 100, 72, 96, 12), pivot, degrees);
    c.shadow(card, 0, 4, 0.35f);
    glossy(c, card, colour, 2.5f);
    float turn = degrees * std::numbers::pi_v<float> / 180.0f;
    // The middle of the unturned card is 52 above bottom and the pivot 60 below it, hence the
    // radius of 112; change one and the mark leaves the card's middle. At 16 degrees the mark lies
    // about 31 to the right of the pivot and 108 above it. The star turns with the card, but the
    // question mark is drawn upright, which fits its only use, at 0 degrees.
    Point mid{pivot.x + 112 * std::sin(turn), pivot.y - 112 * std::cos(turn)};
    if (question)
        iconQuestion(c, mid, 56);
    else
        outlined(c, star(mid, 20, 9, 5, -90.0f + degrees), kWhite, kInk, 2);
}

// "×5" beside an item.
void times(Canvas& c, Point p, int n) {
    // With left alignment p.x is where the ink starts, so the item's icon must end before it. The
    // size starts at 44 and drops until the text fits in 120 pixels, outline included.
    TextStyle style = titleText(44);
    style.top = hex(0xFFF7C2);
    style.bottom = hex(0xFFB21E);
    style.outline = hex(0x5A2E00);
    style.align = Align::Left;
    drawText(c, "×" + std::to_string(n), p, 120, style);
}

void wings(Canvas& c, Point p, float s) {
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i) {
            // Feathers go outwards, down and smaller, each painted over the one before. For s =
            // 150 their centres lie 48, 63 and 78 pixels from p.x, at 12 above, 3 below and 18
            // below p.y. Multiplying by side mirrors both the offset and the turn.
            float k = static_cast<float>(i);
            Point f{p.x + side * s * (0.32f + 0.1f * k), p.y - s * (0.08f - 0.1f * k)};
            Shape feather = rotate(ellipse(f, s * (0.3f - 0.05f * k), s * 0.1f), f,
                                   side * (-25.0f + 18.0f * k));
            outlined(
                c, feather,
                linearGradient({0, f.y - s * 0.1f}, kWhite, {0, f.y + s * 0.1f}, hex(0xD6ECFF)),
                kInk, 2);
        }
}

// The light is painted first, then the case for the pack's grant draws its items and sets the
// words, and the ribbon and text come last, on top. The whole picture is redrawn for each
// language, with only the wording and the starting size of the text differing.
Canvas giftPicture(const vantorel::GiftPackRow& pack, Lang lang) {
    Canvas c(560, 400);
    panel(c, 8, 34, 544, 358, 26);
    // Light behind the pack's contents.
    Point mid{280, 170};
    for (int i = 0; i < 16; ++i) {
        Shape ray = rotate(polygon({mid, {mid.x - 22, mid.y - 230}, {mid.x + 22, mid.y - 230}}),
                           mid, static_cast<float>(i) * 22.5f);
        // The clip lies 8 pixels inside the panel on each side, so the rays, which reach 230
        // pixels from the middle, stay off its edge.
        c.fill(intersect(ray, roundedRect(16, 42, 528, 342, 20)), hex(0xFFF2B0, 0.08f));
    }
    c.fill(circle(mid, 120), radialGradient(mid, 120, hex(0xFFF2B0, 0.32f), hex(0xFFF2B0, 0)));
    using vantorel::GiftGrant;
    using vantorel::ItemType;
    const bool shields = pack.itemType == ItemType::Shield;
    const std::string count = std::to_string(pack.itemCount);
    Words title{}, text{};
    // Declared outside the switch because text is given their c_str() pointers and is read only
    // after it, by drawLines. Finish both strings before taking the pointers, and don't change
    // them afterwards.
    std::string words[2];  // the pack's words, built from its row
    switch (pack.grant) {
        case GiftGrant::FreshProps:
            title = {"Fresh Props", "道具刷新"};
            text = {"Deal three new props to choose from", "重新发三个道具，任你挑选"};
            propCard(c, {226, 254}, -16, kPurple, false);
            propCard(c, {334, 254}, 16, kOrange, false);
            // Drawn last and 8 pixels higher, so the middle card lies over the two that lean
            // outwards.
            propCard(c, {280, 246}, 0, kBlue, true);
            break;
        case GiftGrant::Items:
            if (shields) {
                const std::string hits = std::to_string(vantorel::kShieldItemCharges);
                title = {"Shield Pack", "护盾礼包"};
                words[0] = count + " shields: each one blocks " + hits + " hits";
                words[1] = count + "个护盾，每个可抵挡" + hits + "次攻击";
                iconShield(c, {250, 172}, 130);
            } else {
                // Every item type other than Shield ends up here, so a new type would need its own
                // branch, and also its own wording and icon under SkinAndItems.
                title = {"Heart Pack", "爱心礼包"};
                words[0] = count + " heart refills: fill up all your hearts";
                words[1] = count + "个爱心补给，一键回满生命";
                iconHeartPlus(c, {250, 172}, 130);
            }
            text = {words[0].c_str(), words[1].c_str()};
            times(c, {322, 200}, pack.itemCount);
            break;
        case GiftGrant::Resurrection:
            title = {"Revive", "原地复活"};
            words[0] =
                "Back up with full hearts and a 3-hit shield,\nplus " + count + " heart refills";
            words[1] = "满血原地复活，获得3次护盾\n再送" + count + "个爱心补给";
            text = {words[0].c_str(), words[1].c_str()};
            // Back to front: the wings, the archer over them, then the ring above the head. All
            // three are centred on x 210 (the archer's box runs from 150 to 270), so they must be
            // moved together.
            wings(c, {210, 168}, 150);
            drawArcher(c, 150, 88, 120, 135, 1);
            outlined(c, subtract(ellipse({210, 86}, 30, 9), ellipse({210, 86}, 22, 5)), kGold,
                     darken(kGold, 0.55f), 1.5f);
            iconShield(c, {356, 140}, 64);
            iconHeartPlus(c, {340, 212}, 56);
            times(c, {372, 214}, pack.itemCount);
            break;
        case GiftGrant::SkinAndItems: {
            // Used as an index less one, so a pack with this grant must name a skin from 1 to 5;
            // the other grants don't read the field.
            const int skin = pack.skin;
            title = {"Skin Pack", "皮肤礼包"};
            words[0] = std::string("Unlock ") + kSkinNames[skin - 1].en + "\nand get " + count +
                       " " + (shields ? "shields" : "heart refills");
            words[1] = std::string("解锁皮肤「") + kSkinNames[skin - 1].zh + "」\n再送" + count +
                       "个" + (shields ? "护盾" : "爱心补给");
            text = {words[0].c_str(), words[1].c_str()};
            c.fill(ellipse({190, 242}, 70, 14), Rgba{0.02f, 0.06f, 0.16f, 0.4f});
            drawArcher(c, 120, 92, 140, 158, skin);
            TextStyle plus = titleText(48);
            drawText(c, "+", {300, 170}, 60, plus);
            if (shields)
                iconShield(c, {366, 164}, 84);
            else
                iconHeartPlus(c, {366, 166}, 84);
            times(c, {408, 196}, pack.itemCount);
            break;
        }
    }
    Band band = ribbon(c, 100, 0, 360, 86);
    drawText(c, title.in(lang), band.centre, band.width - 24, titleText(34));
    // The point is the middle of the whole block. One line sits at y 290; two English lines at the
    // full size of 24 are 32.4 apart, at about 274 and 306. If either line is wider than 490
    // allows, both shrink together.
    drawLines(c, text.in(lang), {280, 290}, 490, panelText(lang == Lang::En ? 24 : 25), 1.35f);
    return c;
}

}  // namespace

void writeShopPictures(Output& out) {
    writePlain(out, "shop_panel.png", shopPanel());
    writePlain(out, "shangdi.png", shopCard(true));
    writePlain(out, "shangdi1.png", shopCard(false));
    for (const vantorel::SkinRow& row : vantorel::kSkins) {
        // The id, not the row's position, picks the name, colour and archer and goes into the file
        // names.
        const int skin = row.id;
        writePlain(out, "skin_" + std::to_string(skin) + ".png", skinPicture(skin));
        writeWorded(out, "skinName_" + std::to_string(skin) + ".png",
                    [skin](Lang l) { return skinName(skin, l); });
    }
    writeWorded(out, "shop_title.png", [](Lang l) {
        return titleRibbon(380, 90, Words{"Skin Shop", "皮肤商店"}.in(l), kGold);
    });
    writeWorded(out, "shop_inuse.png", [](Lang l) { return inUseMark(l); });
    // The shop's unlock button and the gift dialog's claim button are the same picture.
    writeWorded(out, "libaotu_03.png", [](Lang l) {
        // At this size the button passes an icon size of about 35, and the gift box is drawn at
        // about 41.
        return labelButton(184, 72, kGreen, Words{"Claim", "领取"}.in(l),
                           [](Canvas& c, Point p, float s) { giftBox(c, p, s * 1.15f, kRed); });
    });
}

void writeGiftButtons(Output& out) {
    writePlain(out, "gift_close_small.png", closeButton(46));
    writePlain(out, "gift_close_big.png", closeButton(64));
}

void writeGiftPicture(Output& out, const vantorel::GiftPackRow& pack) {
    writeWorded(out, "gift_" + std::to_string(pack.id) + ".png",
                [&pack](Lang l) { return giftPicture(pack, l); });
}

}  // namespace gen::ui
