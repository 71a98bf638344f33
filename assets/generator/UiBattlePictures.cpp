// The battle screen's own pictures: the display over the battlefield (shoot and item buttons,
// pause, level, experience, clock, ranking board, prop choice), the pause and game-over dialogs,
// and the digit atlases that the display's numbers are drawn from.
#include <string>

#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"
#include "tables/PropNameTable.h"

namespace gen::ui {

namespace {

Canvas shootButton(bool pressed) {
    Canvas c(140, 140);
    Rgba base = hex(0xFF6A3D);
    Shape body = circle({70, 64}, 60);
    if (pressed)
        candyPressed(c, body, base, 7);
    else
        candy(c, body, base, 7);
    float sink = pressed ? 5.0f : 0.0f;
    // A target ring behind the bow says "aim and fire".
    c.fill(ring({70, 64 + sink}, 47, 41), Rgba{1, 1, 1, 0.28f});
    iconBowArrow(c, {72, 64 + sink}, 78);
    return c;
}

// Round item button; its particle sits at (40, 40), the middle of the 80 x 80 picture.
Canvas itemButton(bool heartItem) {
    Canvas c(80, 80);
    Rgba base = heartItem ? hex(0xFF8FB0) : hex(0x7FD0FF);
    candy(c, circle({40, 37}, 32), base, 4);
    if (heartItem)
        iconHeartPlus(c, {40, 38}, 42);
    else
        iconShield(c, {40, 37}, 42);
    return c;
}

// The pill an item count stands on, at a corner of its item button.
Canvas countPill() {
    Canvas c(40, 26);
    outlined(c, capsule(2, 2, 36, 22),
             linearGradient({0, 2}, hex(0x24407A), {0, 24}, hex(0x0F2452)), kWhite, 2);
    return c;
}

Canvas pauseButton() {
    Canvas c(64, 64);
    candy(c, roundedRect(5, 4, 54, 50, 14), kBlue, 4);
    iconPause(c, {32, 29}, 32);
    return c;
}

// Opens the pack of a fresh prop choice: a card dealt under circling arrows.
Canvas propRefreshButton() {
    Canvas c(76, 76);
    candy(c, circle({38, 35}, 31), kPurple, 4);
    Shape card = roundedRect(29, 25, 18, 22, 3);
    outlined(c, card, kGold, darken(kGold, 0.6f), 1.5f);
    c.fill(star({38, 36}, 6, 2.6f, 5), kWhite);
    iconRefresh(c, {38, 35}, 48);
    return c;
}

Canvas levelBadge() {
    Canvas c(76, 76);
    Point m{38, 37};
    Shape burst = star(m, 35, 29, 14, -90.0f);
    c.shadow(burst, 0, 3, 0.35f);
    glossy(c, burst, kGold, 2.0f);
    c.fill(circle(m, 27), darken(kGold, 0.5f));
    c.fill(circle(m, 25), radialGradient({m.x, m.y - 10}, 30, hex(0x3566B5), hex(0x142A5C)));
    c.fill(intersect(circle(m, 25), rect(0, 0, 76, m.y - 6)), Rgba{1, 1, 1, 0.12f});
    return c;
}

Canvas expTrack() {
    Canvas c(304, 28);
    Shape track = capsule(3, 3, 298, 22);
    c.fill(grow(track, 2), kInk);
    c.fill(track, linearGradient({0, 3}, hex(0x0B1838), {0, 25}, hex(0x24407A)));
    c.fill(intersect(track, rect(0, 19, 304, 9)), Rgba{1, 1, 1, 0.12f});
    return c;
}

// The fill is cut from its right as the bar drains, so its left end is the rounded one.
Canvas expFill() {
    Canvas c(294, 18);
    Shape bar = capsule(0, 0, 294, 18);
    c.fill(bar, linearGradient({0, 0}, hex(0x9DFF7A), {0, 18}, hex(0x2DB84C)));
    c.fill(intersect(bar, rect(0, 2, 294, 6)), Rgba{1, 1, 1, 0.4f});
    for (float x = 14; x < 294; x += 22)  // segment ticks
        c.fill(rect(x, 2, 1.5f, 14), Rgba{0, 0.3f, 0.1f, 0.25f});
    return c;
}

// Digits of the clock go centred at (106, 23).
Canvas clockPlate() {
    Canvas c(176, 48);
    Shape plate = capsule(3, 3, 170, 40);
    c.shadow(plate, 0, 3, 0.3f);
    c.fill(grow(plate, 2.5f), kInk);
    c.fill(plate, linearGradient({0, 3}, hex(0x2F5DA6, 0.92f), {0, 43}, hex(0x142A5C, 0.92f)));
    c.fill(intersect(plate, rect(0, 0, 176, 18)), Rgba{1, 1, 1, 0.1f});
    iconClock(c, {25, 23}, 34);
    return c;
}

// Four rows of 30 under a header of 34: medal at x 22, names from x 42, scores right-aligned
// at x 226; row k's middle at y 52 + 30 (k - 1).
Canvas rankBoard() {
    Canvas c(240, 166);
    Shape board = roundedRect(4, 4, 232, 154, 14);
    c.shadow(board, 0, 3, 0.3f);
    c.fill(grow(board, 2.5f), kInk.withAlpha(0.9f));
    c.fill(board, linearGradient({0, 4}, hex(0x2F5DA6, 0.82f), {0, 158}, hex(0x142A5C, 0.82f)));
    c.fill(intersect(board, rect(0, 0, 240, 34)), hex(0x0B1838, 0.5f));
    iconCrown(c, {120, 20}, 26);
    for (float side : {-1.0f, 1.0f})
        c.fill(line({120 + side * 24, 20}, {120 + side * 96, 20}, 2), kGold.withAlpha(0.6f));
    const Rgba medals[] = {kGold, hex(0xC9D3E0), hex(0xD98C4A), hex(0x5C8FE0)};
    for (int k = 0; k < 4; ++k) {
        float mid = 52.0f + 30.0f * static_cast<float>(k);
        if (k % 2 == 0)
            c.fill(rect(8, mid - 14, 224, 28), Rgba{1, 1, 1, 0.05f});
        medal(c, {22, mid}, 11, medals[k]);
        TextStyle digit = buttonText(medals[k], 15);
        digit.outlineWidth = 2.0f;
        drawText(c, std::to_string(k + 1), {22, mid}, 20, digit);
    }
    return c;
}

// The window a prop reel shows its middle cell in; drawn beneath the 96 x 96 icons.
Canvas propFrame() {
    Canvas c(128, 128);
    Shape outer = roundedRect(5, 4, 118, 118, 20);
    c.shadow(outer, 0, 4, 0.35f);
    glossy(c, outer, kGold, 2.5f);
    Shape inner = roundedRect(13, 12, 102, 102, 14);
    c.fill(grow(inner, 2), darken(kGold, 0.6f));
    c.fill(inner, radialGradient({64, 50}, 70, hex(0x3566B5), hex(0x0F2452)));
    return c;
}

// Behind the three reels, at x 75, 215 and 355 of the panel.
Canvas propPanel() {
    Canvas c(440, 200);
    Shape s = roundedRect(6, 6, 428, 186, 22);
    c.shadow(s, 0, 4, 0.35f);
    c.fill(grow(s, 3), kInk.withAlpha(0.9f));
    c.fill(s, linearGradient({0, 6}, hex(0x2F5DA6, 0.85f), {0, 192}, hex(0x142A5C, 0.85f)));
    for (float x : {75.0f, 215.0f, 355.0f})
        c.fill(circle({x, 186}, 3), kGold.withAlpha(0.8f));
    return c;
}

// The dealt prop's name under its reel: a dark plate with a gold rim that sits over the
// frame's bottom edge, below the window the icons spin in.
Canvas propNamePlate(const vantorel::PropNameRow& row, Lang lang) {
    Canvas c(132, 28);
    Shape plate = capsule(3, 2, 126, 23);
    c.shadow(plate, 0, 2, 0.4f);
    c.fill(grow(plate, 1.5f), darken(kGold, 0.45f));
    c.fill(plate, linearGradient({0, 2}, kPanelTop, {0, 25}, kInk));
    drawText(c, lang == Lang::En ? row.nameEn : row.nameZh, {66, 13.5f}, 114, panelText(17));
    return c;
}

// Room above the body for the title ribbon "yxsousuo.png" (it straddles the top edge).
Canvas pausePanel() {
    Canvas c(440, 380);
    panel(c, 10, 26, 420, 340);
    return c;
}

// Title ribbon across the top edge; two wells for the score and best score rows (middles at
// y 152 and 220), then the two buttons below them.
Canvas overPanel() {
    Canvas c(580, 440);
    panel(c, 10, 30, 560, 396);
    well(c, 60, 122, 460, 60);
    well(c, 60, 190, 460, 60);
    for (Point p : {Point{40, 100}, Point{540, 100}, Point{70, 280}, Point{510, 280}})
        twinkle(c, p, 9, hex(0xFFF2B0));
    return c;
}

Canvas dim() {
    Canvas c(16, 16);
    c.fill(rect(0, 0, 16, 16), Rgba{0.02f, 0.04f, 0.1f, 0.6f});
    return c;
}

// A char map "/0123456789", the slash drawn as a colon so "10/00" reads as a clock.
Canvas digitAtlas(int glyphW, int glyphH, const TextStyle& style) {
    Canvas c(glyphW * 11, glyphH);
    const char* glyphs = ":0123456789";
    for (int i = 0; i < 11; ++i) {
        std::string g(1, glyphs[i]);
        Point mid{static_cast<float>(glyphW * i) + static_cast<float>(glyphW) * 0.5f,
                  static_cast<float>(glyphH) * 0.5f - style.shadowDy * 0.5f};
        drawText(c, g, mid, static_cast<float>(glyphW), style);
    }
    return c;
}

TextStyle hudDigits() {
    TextStyle s = panelText(28);
    s.outlineWidth = 2.5f;
    s.shadowDy = 2;
    return s;
}

TextStyle goldDigits() {
    TextStyle s = titleText(34);
    s.top = hex(0xFFF7C2);
    s.bottom = hex(0xFFB21E);
    s.outline = hex(0x5A2E00);
    s.outlineWidth = 3.0f;
    return s;
}

TextStyle smallDigits() {
    TextStyle s = panelText(20);
    s.top = hex(0xE9F5FF);
    s.bottom = hex(0xA8D8FF);
    s.outlineWidth = 2.0f;
    s.shadowAlpha = 0.25f;
    s.shadowDy = 1;
    return s;
}

TextStyle darkDigits() {
    TextStyle s = darkText(20);
    s.shadowDy = 0;
    return s;
}

}  // namespace

void writeBattleHud(Output& out) {
    writePlain(out, "btn_shoot.png", shootButton(false));
    writePlain(out, "btn_shoot_pressed.png", shootButton(true));
    writePlain(out, "btn_daoju_1.png", itemButton(true));
    writePlain(out, "btn_daoju_2.png", itemButton(false));
    writePlain(out, "item_count.png", countPill());
    writePlain(out, "btn_set.png", pauseButton());
    writePlain(out, "btn_refushProp.png", propRefreshButton());
    writePlain(out, "lv_badge.png", levelBadge());
    writePlain(out, "exp_bar_bg.png", expTrack());
    writePlain(out, "exp_bar_fill.png", expFill());
    writePlain(out, "clock_bg.png", clockPlate());
    writePlain(out, "rank_board.png", rankBoard());
    writePlain(out, "prop_frame.png", propFrame());
    writePlain(out, "prop_panel.png", propPanel());
    writePlain(out, "pause_panel.png", pausePanel());
    writePlain(out, "over_panel.png", overPanel());
    writePlain(out, "dim.png", dim());
    writePlain(out, "digits_hud.png", digitAtlas(22, 32, hudDigits()));
    writePlain(out, "digits_gold.png", digitAtlas(28, 40, goldDigits()));
    writePlain(out, "digits_small.png", digitAtlas(16, 24, smallDigits()));
    writePlain(out, "digits_dark.png", digitAtlas(16, 24, darkDigits()));

    writeWorded(out, "shengli_21.png", [](Lang l) {
        return titleRibbon(400, 96, Words{"Time's Up!", "时间到！"}.in(l), kGold);
    });
    writeWorded(out, "shengli_28.png", [](Lang l) {
        return titleRibbon(400, 96, Words{"Defeated", "你被击败了"}.in(l), hex(0xE0524A));
    });
    writeWorded(out, "shengli_5.png", [](Lang l) {
        return caption(200, 48, Words{"Score", "本局得分"}.in(l), 28);
    });
    writeWorded(out, "shengli_35.png", [](Lang l) {
        return caption(200, 48, Words{"Best Score", "最高得分"}.in(l), 28);
    });
    writeWorded(out, "shengli_8.png", [](Lang l) {
        return labelButton(230, 80, kBlue, Words{"Main Menu", "主菜单"}.in(l),
                           [](Canvas& c, Point p, float s) { iconHome(c, p, s); });
    });
    writeWorded(out, "shengli_4.png", [](Lang l) {
        return labelButton(230, 80, kGreen, Words{"Play Again", "再来一局"}.in(l),
                           [](Canvas& c, Point p, float s) { iconReplay(c, p, s); });
    });
    writeWorded(out, "yxsousuo.png", [](Lang l) {
        return titleRibbon(340, 84, Words{"Paused", "游戏暂停"}.in(l), kGold);
    });
    writeWorded(out, "btn_pause_main.png", [](Lang l) {
        return labelButton(270, 76, kBlue, Words{"Main Menu", "主菜单"}.in(l),
                           [](Canvas& c, Point p, float s) { iconHome(c, p, s); });
    });
    writeWorded(out, "btn_pause_replay.png", [](Lang l) {
        return labelButton(270, 76, kOrange, Words{"Restart", "重新开始"}.in(l),
                           [](Canvas& c, Point p, float s) { iconReplay(c, p, s); });
    });
    writeWorded(out, "btn_pause_continue.png", [](Lang l) {
        return labelButton(270, 76, kGreen, Words{"Continue", "继续游戏"}.in(l),
                           [](Canvas& c, Point p, float s) { iconPlay(c, p, s); });
    });
    writeWorded(out, "prop_title.png", [](Lang l) {
        return titleRibbon(340, 76, Words{"Pick a Power-up", "选择一个道具"}.in(l), kGold);
    });
    for (const vantorel::PropNameRow& row : vantorel::kPropNames)
        writeWorded(out, "propName_" + std::to_string(row.id) + ".png",
                    [&row](Lang l) { return propNamePlate(row, l); });
}

}  // namespace gen::ui
