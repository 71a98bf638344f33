#include "desktop/QuitPrompt.h"

#include <utility>

#include "engine/scene/Node.h"

namespace vantorel {

QuitPrompt::QuitPrompt(std::function<void()> quit)
    : DesktopDialog("QuitPrompt", "desk_prompt_panel.png", "desk_title_quit.png"),
      quit_(std::move(quit)) {}

void QuitPrompt::build() {
    const eng::Size size = panel()->getContentSize();
    const float y = size.height * 0.40f;
    addButton(kYes, "desk_btn_quit.png", {size.width / 2 - 120, y}, [this] { quit_(); });
    addButton(kNo, "desk_btn_keep.png", {size.width / 2 + 120, y}, [this] { hide(); });
}

}  // namespace vantorel
