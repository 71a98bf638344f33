#pragma once

#include <functional>

#include "desktop/DesktopDialog.h"

namespace vantorel {

// "Quit Vantorel?": the desktop's exit dialog, offered by Escape with nothing open. It opens on
// "Keep playing" ("btn_quit_no"), so Escape then Enter does not quit; "btn_quit_yes" quits.
class QuitPrompt : public DesktopDialog {
  public:
    static constexpr const char* kYes = "btn_quit_yes";
    static constexpr const char* kNo = "btn_quit_no";

    explicit QuitPrompt(std::function<void()> quit);

    const char* closeButton() const override { return kNo; }
    const char* mainButton() const override { return kNo; }

  protected:
    void build() override;

  private:
    std::function<void()> quit_;
};

}  // namespace vantorel
