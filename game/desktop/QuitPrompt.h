#pragma once

#include <functional>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace eng {
class Node;
class Widget;
}  // namespace eng

namespace vantorel {

// "Quit Vantorel?": the desktop's own exit dialog, drawn above every screen. It is not the
// game's: no touch reaches the game while it is shown, and its two buttons ("btn_quit_yes",
// "btn_quit_no") are pressed by the desktop's pointer (pointerPressed) and focus (activate)
// directly, so that a recording of the game never holds a touch meant for it.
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
    // The two buttons, for the focus; empty while hidden.
    std::vector<eng::Widget*> buttons() const;
    // Yes quits, no hides.
    void activate(const eng::Widget* button);
    // While shown, every pointer is the prompt's: a press on a button activates it.
    bool pointerPressed(eng::Vec2 at);

  private:
    void build();

    std::function<void()> quit_;
    eng::RefPtr<eng::Node> root_;
    eng::RefPtr<eng::Widget> yes_;
    eng::RefPtr<eng::Widget> no_;
};

}  // namespace vantorel
