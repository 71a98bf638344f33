// The program's icon: the shoot button's bow and arrow on an orange tile, at the sizes desktops
// look for. The window shows the 64-pixel one; installing puts all of them in the icon theme.
#include "AppIcon.h"

#include <string>

#include "UiKit.h"

namespace gen {

namespace {

Canvas appIcon(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const float margin = s * 0.06f;
    const float depth = s * 0.05f;
    ui::candy(c, roundedRect(margin, margin, s - 2 * margin, s - 2 * margin - depth, s * 0.2f),
              ui::kOrange, depth);
    ui::iconBowArrow(c, {s * 0.5f, s * 0.47f}, s * 0.66f);
    return c;
}

}  // namespace

void writeAppIcons(Output& out) {
    for (int size : kAppIconSizes)
        out.png("icons/vantorel-" + std::to_string(size) + ".png", appIcon(size));
}

}  // namespace gen
