#include "platform/sdl/Gamepads.h"

#include <algorithm>

namespace platform::sdl {
namespace {

Message KeyMessage(MessageType type, GameKey key)
{
    Message message;
    message.type = type;
    message.id = static_cast<std::uint32_t>(key);
    return message;
}

// The way an axis leans after `value`, from the way it leaned before: a step needs a
// clear lean, and a return needs the stick near the middle, so a stick that trembles at
// the edge of a lean does not step again and again.
int Lean(int before, int value)
{
    if (value <= -Gamepads::kLean) return -1;
    if (value >= Gamepads::kLean) return 1;
    if (value > -Gamepads::kCentre && value < Gamepads::kCentre) return 0;
    return before;
}

}  // namespace

Gamepads::~Gamepads()
{
    for (const Pad& pad : m_pads) SDL_GameControllerClose(pad.controller);
    if (m_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Start()
{
    if (m_started) return true;
    m_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (const char* aid = SDL_getenv(kVirtualVariable); m_started && aid != nullptr && SDL_strcmp(aid, "1") == 0) {
        // Comes as a device event, as a pad plugged in does.
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX,
                                  0);
    }
    return m_started;
}

void Gamepads::Update()
{
    if (m_started) SDL_GameControllerUpdate();
}

bool Gamepads::NeedReading() const
{
    return std::ranges::any_of(m_pads, [](const Pad& pad) { return !pad.isVirtual; });
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id)
{
    const auto pad = std::ranges::find(m_pads, id, &Pad::id);
    return pad == m_pads.end() ? nullptr : &*pad;
}

bool Gamepads::TakeDeviceEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is the device index here, an instance id everywhere else.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller == nullptr) return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (Find(id) != nullptr) {
            SDL_GameControllerClose(controller);  // already open: SDL counted the open twice
            return true;
        }
        m_pads.push_back(Pad{controller, id, SDL_JoystickIsVirtual(event.cdevice.which) == SDL_TRUE});
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad* pad = Find(event.cdevice.which)) {
            SDL_GameControllerClose(pad->controller);
            std::erase_if(m_pads, [id = event.cdevice.which](const Pad& p) { return p.id == id; });
        }
        return true;
    default:
        return false;
    }
}

GameKey Gamepads::KeyOfButton(std::uint8_t button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GameKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GameKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GameKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GameKey::Right;
    case SDL_CONTROLLER_BUTTON_A: return GameKey::Press;
    case SDL_CONTROLLER_BUTTON_START: return GameKey::Pause;
    case SDL_CONTROLLER_BUTTON_Y: return GameKey::Sound;
    default: return GameKey::NoKey;
    }
}

std::optional<Message> Gamepads::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (Find(event.cbutton.which) == nullptr) return std::nullopt;
        const GameKey key = KeyOfButton(event.cbutton.button);
        if (key == GameKey::NoKey) return std::nullopt;
        return KeyMessage(event.type == SDL_CONTROLLERBUTTONDOWN ? MessageType::KeyDown : MessageType::KeyUp, key);
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = Find(event.caxis.which);
        if (pad == nullptr) return std::nullopt;
        const bool x = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
        if (!x && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
        int& lean = x ? pad->stickX : pad->stickY;
        const int before = lean;
        lean = Lean(before, event.caxis.value);
        if (lean == before) return std::nullopt;
        // A lean is a press of its arrow, its return the release; a swing from one side to
        // the other in one event is the new side's press.
        const int way = lean != 0 ? lean : before;
        const GameKey key = x ? (way < 0 ? GameKey::Left : GameKey::Right) : (way < 0 ? GameKey::Up : GameKey::Down);
        return KeyMessage(lean != 0 ? MessageType::KeyDown : MessageType::KeyUp, key);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace platform::sdl
