// The desktop's own dialogs (the quit prompt, the settings panel) and the buttons that open the
// settings, in the look of the game's dialogs: a panel, a gold title ribbon, candy buttons.
#include <cmath>

#include "Shapes.h"
#include "UiKit.h"
#include "UiScreens.h"

namespace gen::ui {

namespace {

constexpr float kPi = 3.14159265f;

Canvas dialogPanel(int w, int h) {
    Canvas c(w, h);
    panel(c, 10, 10, static_cast<float>(w) - 20, static_cast<float>(h) - 24);
    return c;
}

// A cog: eight teeth around a ring with a hole.
void iconGear(Canvas& c, Point p, float s) {
    const float outer = s * 0.46f;
    const float body = s * 0.34f;
    const float hole = s * 0.13f;
    Shape cog = region(p.x - outer, p.y - outer, p.x + outer, p.y + outer,
                       [p, outer, body, hole](float x, float y) {
                           const float dx = x - p.x;
                           const float dy = y - p.y;
                           const float r = std::sqrt(dx * dx + dy * dy);
                           if (r < hole || r > outer)
                               return false;
                           if (r <= body)
                               return true;
                           // The teeth: eight sectors of a quarter of their period each side.
                           const float a = std::atan2(dy, dx) + kPi;
                           const float period = 2.0f * kPi / 8.0f;
                           const float phase = std::fmod(a, period) / period;
                           return phase < 0.5f;
                       });
    outlined(c, cog, kWhite, kInk, s * 0.06f);
}

// A blank candy button for a value the desktop writes on it.
Canvas blankButton(int w, int h, Rgba base) {
    Canvas c(w, h);
    const float depth = 4.0f;
    candy(c,
          roundedRect(3, 2, static_cast<float>(w) - 6, static_cast<float>(h) - 8 - depth,
                      (static_cast<float>(h) - 8 - depth) * 0.3f),
          base, depth);
    return c;
}

}  // namespace

void writeDesktopPictures(Output& out) {
    writePlain(out, "desk_prompt_panel.png", dialogPanel(520, 230));
    writePlain(out, "desk_settings_panel.png", dialogPanel(820, 480));
    writePlain(out, "desk_value.png", blankButton(200, 50, kBlue));
    writePlain(out, "desk_step.png", blankButton(50, 50, kBlue));
    {
        Canvas gear(76, 76);
        candy(gear, roundedRect(5, 4, 66, 60, 16), kBlue, 5);
        iconGear(gear, {38, 34}, 44);
        writePlain(out, "desk_gear.png", gear);
    }
    writeWorded(out, "desk_title_quit.png", [](Lang l) {
        return titleRibbon(380, 80, Words{"Quit Vantorel?", "退出 Vantorel？"}.in(l), kGold);
    });
    writeWorded(out, "desk_title_settings.png", [](Lang l) {
        return titleRibbon(340, 80, Words{"Settings", "设置"}.in(l), kGold);
    });
    writeWorded(out, "desk_btn_quit.png", [](Lang l) {
        return labelButton(220, 72, kRed, Words{"Quit", "退出"}.in(l),
                           [](Canvas& c, Point p, float s) { iconCross(c, p, s); });
    });
    writeWorded(out, "desk_btn_keep.png", [](Lang l) {
        return labelButton(220, 72, kGreen, Words{"Keep playing", "继续玩"}.in(l),
                           [](Canvas& c, Point p, float s) { iconPlay(c, p, s); });
    });
    writeWorded(out, "desk_btn_back.png", [](Lang l) {
        return labelButton(200, 64, kGreen, Words{"Done", "完成"}.in(l),
                           [](Canvas& c, Point p, float s) { iconPlay(c, p, s); });
    });
    writeWorded(out, "desk_btn_settings.png", [](Lang l) {
        return labelButton(270, 76, kBlue, Words{"Settings", "设置"}.in(l),
                           [](Canvas& c, Point p, float s) { iconGear(c, p, s); });
    });
}

}  // namespace gen::ui
