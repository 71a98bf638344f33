#pragma once

namespace eng {

// The keys the game reacts to. Backends map their own codes onto these and report every other
// key as Unknown.
enum class KeyCode {
    Unknown,
    // The phone's back button and Escape on a desktop keyboard: one key for the game.
    Back,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    J,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

}  // namespace eng
