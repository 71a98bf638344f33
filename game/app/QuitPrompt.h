#pragma once

#include <functional>

#include "engine/base/Ref.h"

namespace eng {
class Node;
}

namespace vantorel {

// "Quit Vantorel?": the desktop's own exit dialog, drawn above every screen. Its two buttons
// ("btn_quit_yes", "btn_quit_no") take the mouse, and the focus like any other dialog's.
class QuitPrompt {
  public:
    static constexpr const char* kYes = "btn_quit_yes";
    static constexpr const char* kNo = "btn_quit_no";

    explicit QuitPrompt(std::function<void()> quit);
    ~QuitPrompt();

    // Opens above the running scene; nothing without one.
    void show();
    void hide();
    bool isShown() const;
    eng::Node* root() const { return root_.get(); }

  private:
    void build();

    std::function<void()> quit_;
    eng::RefPtr<eng::Node> root_;
};

}  // namespace vantorel
