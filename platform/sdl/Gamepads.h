// The gamepads the player has plugged in, through SDL's game controller interface: opened as
// they come, closed as they go, and their buttons and left stick turned into the game's keys
// (the d-pad and the stick move the board cursor, A presses, Start pauses, Y flips the sound).
//
// SDL would read every joystick at each look at its events, and with one attached its wait
// would turn into a poll; the backend turns that off (SDL_HINT_AUTO_UPDATE_JOYSTICKS) and
// reads the pads itself through Update, only when it looks at its events anyway, and with
// no pad (or only virtual ones, whose state the program sets) it waits as before.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Message.h"

namespace platform::sdl {

class Gamepads {
public:
    // How often a pad with a device behind it is read while the loop waits and a window of
    // the game has the focus, in real time.
    static constexpr std::uint32_t kReadMs = 16;
    // How far the stick must lean to step, and how near the middle it must come back before
    // it steps again.
    static constexpr int kLean = 16000;
    static constexpr int kCentre = 8000;

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controller subsystem; false (and nothing else changes) without it.
    // With CORVALEN_VIRTUAL_GAMEPAD=1 in the environment it also plugs in one of SDL's
    // virtual pads, which no player can press: a test aid, so that the cost of an attached
    // pad can be measured on a machine without one.
    bool Start();
    static constexpr const char* kVirtualVariable = "CORVALEN_VIRTUAL_GAMEPAD";
    bool Started() const { return m_started; }
    // Reads the pads and looks for new ones; what they did comes as SDL events.
    void Update();
    // Whether a pad with a device behind it is open: only then must the wait read them.
    bool NeedReading() const;
    std::size_t OpenCount() const { return m_pads.size(); }

    // Opens and closes pads on their device events (true: the event was one of those), and
    // gives the message of a button or a stick's move, with no target (the innermost
    // dialog): nothing for any other event.
    bool TakeDeviceEvent(const SDL_Event& event);
    std::optional<Message> Translate(const SDL_Event& event);

    // The game's key of a controller button; NoKey for buttons it has no use for.
    static GameKey KeyOfButton(std::uint8_t button);

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        bool isVirtual;
        int stickX = 0;  // -1, 0, 1: the way the left stick leans now
        int stickY = 0;
    };
    Pad* Find(SDL_JoystickID id);

    bool m_started = false;
    std::vector<Pad> m_pads;
};

}  // namespace platform::sdl
