#pragma once

#include <functional>

#include "Canvas.h"
#include "UiText.h"

// The user interface's building blocks: one palette, candy buttons with a lip and a shadow,
// dark-blue panels with a light rim, gold title ribbons, and the icons the buttons carry.
namespace gen::ui {

constexpr Rgba hex(int value, float alpha = 1.0f) {
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, alpha};
}

// The palette. Button colours say what a button does: green goes on, orange starts again,
// blue tells, red closes, purple is the second play mode, gold is a reward.
constexpr Rgba kInk = hex(0x0E1A36);  // outlines of panels and icons
constexpr Rgba kWhite = hex(0xFFFFFF);
constexpr Rgba kGreen = hex(0x43C45A);
constexpr Rgba kOrange = hex(0xFF9A1F);
constexpr Rgba kBlue = hex(0x33A4F4);
constexpr Rgba kRed = hex(0xEE4B4B);
constexpr Rgba kPurple = hex(0x9D5CF0);
constexpr Rgba kGold = hex(0xFFC53D);
constexpr Rgba kPanelTop = hex(0x2F5DA6);
constexpr Rgba kPanelBottom = hex(0x1A336B);
constexpr Rgba kRimTop = hex(0xA8DBFF);
constexpr Rgba kRimBottom = hex(0x4C86D0);
constexpr Rgba kWell = hex(0x0F2452, 0.78f);
constexpr Rgba kHeartRed = hex(0xF2424B);
constexpr Rgba kShieldBlue = hex(0x47B8FF);

// Shapes the stock set lacks.
Shape region(float minX, float minY, float maxX, float maxY,
             std::function<bool(float x, float y)> inside);
Shape translate(Shape s, float dx, float dy);
// The shape grown by `radius` (an outline drawn under it).
Shape grow(Shape s, float radius);
// Part of a ring, from `fromDeg` to `toDeg` clockwise on screen, 0 pointing right.
Shape arc(Point centre, float outer, float inner, float fromDeg, float toDeg);
Shape capsule(float x, float y, float w, float h);

// An outline of `width` in `edge`, then the shape in `face`.
void outlined(Canvas& c, const Shape& s, const Paint& face, Rgba edge, float width);
void outlined(Canvas& c, const Shape& s, Rgba face, Rgba edge, float width);

// A raised glossy button body: a darker lip `depth` pixels under it and a soft shadow.
void candy(Canvas& c, const Shape& body, Rgba base, float depth = 5.0f);
// The same button pushed down: the lip gone, the face lower and a little darker.
void candyPressed(Canvas& c, const Shape& body, Rgba base, float depth = 5.0f);

// The dialog panel: dark-blue body, light rim, dark outline, drop shadow. Needs about 10
// pixels of room around it for the outline and shadow.
void panel(Canvas& c, float x, float y, float w, float h, float radius = 24.0f);
// A darker inset area inside a panel, for rows and wells.
void well(Canvas& c, float x, float y, float w, float h, float radius = 12.0f);
// Where a ribbon's title goes: the middle and the width of its front band.
struct Band {
    Point centre;
    float width;
};
// A gold title ribbon with folded tails filling (x, y, w, h).
Band ribbon(Canvas& c, float x, float y, float w, float h, Rgba base = kGold);
// A four-pointed twinkle.
void twinkle(Canvas& c, Point centre, float size, Rgba colour);

// Text styles of the interface.
TextStyle buttonText(Rgba base, float size);
TextStyle panelText(float size);
TextStyle titleText(float size);
TextStyle darkText(float size);

// Icons, white faces with dark outlines unless a colour is given; `s` is the icon's size.
void iconPlay(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconPause(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconHome(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconReplay(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconCross(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconSpeaker(Canvas& c, Point centre, float s, bool on);
void iconStats(Canvas& c, Point centre, float s);
void iconQuestion(Canvas& c, Point centre, float s);
void iconBag(Canvas& c, Point centre, float s);
void iconRefresh(Canvas& c, Point centre, float s, Rgba face = kWhite);
void iconClock(Canvas& c, Point centre, float s);
void iconCrown(Canvas& c, Point centre, float s);
void iconBolt(Canvas& c, Point centre, float s);
// A bow drawn with an arrow on its string, pointing right.
void iconBowArrow(Canvas& c, Point centre, float s);
// The heart refill: a glossy heart with a plus.
void iconHeartPlus(Canvas& c, Point centre, float s);
void iconShield(Canvas& c, Point centre, float s);
Shape shieldShape(Point centre, float s);
// A wrapped present in `box` colour with a gold ribbon.
void giftBox(Canvas& c, Point centre, float s, Rgba box);
void medal(Canvas& c, Point centre, float r, Rgba base);

}  // namespace gen::ui
