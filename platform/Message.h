// The window messages that reach a dialog, in the form the backends deliver them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Dialog;

enum class MessageType {
    Paint,         // the window needs its picture again (exposed, restored)
    LButtonDown,   // x, y in device pixels of the client area; keyFlags
    LButtonUp,
    MouseMove,     // keyFlags: kLeftButton alone while only the left button is held
    SetFocus,
    KillFocus,
    Command,       // id: a command id such as kRestartCommand
    Minimize,
    Restore,
    Close,         // the caption's close box
    KeyEnter,
    KeyEscape,
    KeyBackspace,
    TextInput,     // text: UTF-8 typed by the player
    KeyDown,       // id: a GameKey, from the keyboard or a gamepad; keyFlags: kKeyRepeat
    KeyUp,         // id: a GameKey
};

// The keys and gamepad buttons the game plays with, whichever device they come from.
enum class GameKey : std::uint32_t {
    NoKey = 0,
    Up,
    Down,
    Left,
    Right,
    Press,    // the cell under the board cursor: Space, a gamepad's A
    Pause,    // P, Start
    Sound,    // M, Y
    NewGame,  // N
    Help,     // F1
};

// Key-state flags of mouse messages, as the game tests them.
inline constexpr std::uint32_t kLeftButton = 0x0001;
inline constexpr std::uint32_t kRightButton = 0x0002;
inline constexpr std::uint32_t kShiftKey = 0x0004;
inline constexpr std::uint32_t kControlKey = 0x0008;
inline constexpr std::uint32_t kMiddleButton = 0x0010;
// A key press that the key's own repeat sent while it is held.
inline constexpr std::uint32_t kKeyRepeat = 0x0020;

// The outside command that restarts the game (SIGUSR1 on the desktop).
inline constexpr std::uint32_t kRestartCommand = 0x8005;

// Dialog results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct Message {
    MessageType type = MessageType::Paint;
    Dialog* target = nullptr;  // null: the innermost running dialog
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t keyFlags = 0;
    std::uint32_t id = 0;
    std::string text{};  // {} so that designated initializers may leave it out (GCC 12 warns otherwise)
};

}  // namespace platform
