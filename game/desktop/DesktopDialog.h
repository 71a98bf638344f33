#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace eng {
class Node;
class Widget;
class TextLabel;
}  // namespace eng

namespace vantorel {

// A dialog the desktop draws itself above every screen (the quit prompt, the settings panel),
// in the look of the game's dialogs: a veil, a panel picture, a title ribbon and candy buttons.
// It is not the game's: while it is shown every pointer is its own (pointerPressed), and its
// buttons are pressed by the pointer or the desktop's focus (activate) directly, so that a
// recording of the game never holds a touch meant for it.
class DesktopDialog {
  public:
    using Action = std::function<void()>;

    // `name` is the root node's; `panel` and `title` are pictures found by bare name.
    DesktopDialog(std::string name, std::string panel, std::string title);
    virtual ~DesktopDialog();
    DesktopDialog(const DesktopDialog&) = delete;
    DesktopDialog& operator=(const DesktopDialog&) = delete;

    // Opens above the running scene (built on first use); nothing without one.
    void show();
    void hide();
    bool isShown() const;
    eng::Node* root() const { return root_.get(); }
    // The buttons, for the focus, in the order added; empty while hidden.
    std::vector<eng::Widget*> buttons() const;
    // The button Escape presses, and the one the focus starts on.
    virtual const char* closeButton() const = 0;
    virtual const char* mainButton() const = 0;
    // Runs the button's action, with the click sound.
    void activate(const eng::Widget* button);
    // While shown, every pointer is the dialog's: a press on a button activates it.
    bool pointerPressed(eng::Vec2 at);

  protected:
    // Adds the rows and buttons; the panel is `panel()`, its lower-left corner at (0, 0).
    virtual void build() = 0;
    eng::Node* panel() const { return panel_.get(); }
    // A picture button at `at` in the panel, running `action` when pressed.
    eng::Widget* addButton(const char* name, const std::string& picture, eng::Vec2 at,
                           Action action);
    // A text on the panel (left-aligned at `at`, or centred on it), in the dialogs' light text.
    eng::RefPtr<eng::TextLabel> addText(const std::string& text, eng::Vec2 at, float size,
                                        bool centred, eng::Node* parent = nullptr);

  private:
    struct Entry {
        eng::RefPtr<eng::Widget> button;
        Action action;
    };
    void construct();

    std::string name_;
    std::string panelPicture_;
    std::string titlePicture_;
    eng::RefPtr<eng::Node> root_;
    eng::RefPtr<eng::Node> panel_;
    std::vector<Entry> entries_;
};

}  // namespace vantorel
