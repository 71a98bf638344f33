#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/StepObserver.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/VirtualFingers.h"

namespace eng {
class Node;
class Widget;
}  // namespace eng

namespace vantorel {

class DesktopDialog;
class QuitPrompt;
class SettingsPanel;

// The menus from a keyboard or a controller. The buttons of the screen or dialog on top carry
// a visible focus: the arrows or the d-pad move it to the nearest button that way, Enter or A
// presses it as a tap (through the touch path, so recordings see it). A dialog that opens puts
// the focus on its main button (the pause panel on Continue, a gift on Claim, the quit prompt
// on "Keep playing"); a key repeating never moves it.
//
// In a match without a dialog the arrows steer and nothing has the focus. Escape, B and Start
// stay the game's back key in a match, except that on a dialog above the battle screen they
// close the dialog (and the game sees neither the press nor the release). Outside one the game
// leaves the back key to the host, and this is the host: Escape closes the topmost panel or dialog
// by tapping its close button, and with nothing open, where the game allows the host's exit dialog,
// it asks "Quit Vantorel?". Ctrl+Q is the desktop's, not this.
class DesktopFocus : public eng::StepObserver {
  public:
    // `quit` ends the program (the desktop's loop).
    DesktopFocus(eng::VirtualFingers& fingers, std::function<void()> quit);
    ~DesktopFocus() override;
    DesktopFocus(const DesktopFocus&) = delete;
    DesktopFocus& operator=(const DesktopFocus&) = delete;

    // Follows the screens after every step: a new dialog takes the focus, the frame follows.
    void afterStep(std::uint64_t frame) override;
    void refresh();

    // The node name of the button with the focus; "" when none has it.
    std::string focusedName() const;
    bool isQuitPromptShown() const;
    // Another dialog the desktop draws (not owned): while shown, the focus is in it and Escape
    // presses its close button.
    void addDialog(DesktopDialog* dialog);
    // The settings panel (not owned), opened by a button the desktop puts on the main menu and
    // under the pause dialog; `pauseKey` is the player's pause key, the game's back key in a
    // match.
    void setSettingsPanel(SettingsPanel* panel, std::function<eng::KeyCode()> pauseKey);
    void openSettings();
    bool isSettingsShown() const;

  private:
    DesktopDialog* topDialog() const;
    void placeSettingsButtons();
    bool pointerPressed(eng::Vec2 at);
    bool keyPressed(eng::KeyCode key);
    bool padPressed(eng::PadButton button);
    // A move of the focus one way: (1, 0) right, (0, 1) up.
    bool move(eng::Vec2 direction);
    bool moveWithin(eng::Vec2 direction);
    void wheel(eng::Vec2 at, eng::Vec2 amount);
    bool press();
    bool back();
    void showFrame();

    eng::VirtualFingers& fingers_;
    std::function<void()> quit_;
    int tapFinger_ = -1;
    bool playing_ = false;              // the focus is on a running match's prop choice
    eng::RefPtr<eng::Node> scope_;      // the screen, panel or dialog the focus is in
    eng::RefPtr<eng::Widget> focused_;  // null: none
    eng::RefPtr<eng::Node> frame_;      // the focus drawn around it
    std::unique_ptr<QuitPrompt> prompt_;
    std::vector<DesktopDialog*> dialogs_;
    SettingsPanel* settings_ = nullptr;
    std::function<eng::KeyCode()> pauseKey_;
    std::vector<eng::Widget*> buttons_;  // the scope's buttons at the last refresh
    std::bitset<64> keysDown_;           // by KeyCode, from the presses and releases seen
};

}  // namespace vantorel
