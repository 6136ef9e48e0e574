// Gamepads through the desktop backend, played with SDL's virtual joystick: plugged in and
// out while the game runs, each button and the left stick as the game's keys, and a wait
// that stays a wait with a pad attached.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/sdl/PrivateXvfb.h"

namespace {

using platform::GameKey;
using platform::Message;
using platform::MessageType;
using platform::sdl::Gamepads;
using platform::sdl::SdlBackend;

class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override { Start("dummy"); }

    void Start(const char* videoDriver)
    {
        m_backend.reset();
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        m_backend = SdlBackend::Create(error);
        ASSERT_NE(m_backend, nullptr) << error;
        ASSERT_TRUE(m_backend->Pads().Started()) << SDL_GetError();
        platform::timers::KillAll();
        platform::ResetMessageQueue();
        platform::Backend* previous = platform::SetBackend(m_backend.get());
        if (!m_previousSet) m_previous = previous;
        m_previousSet = true;
    }

    void TearDown() override
    {
        if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
        if (m_device >= 0) SDL_JoystickDetachVirtual(m_device);
        platform::SetBackend(m_previous);
        m_backend.reset();
    }

    // Plugs in a virtual pad with every button and axis of a game controller, and lets the
    // backend see it come.
    void Attach()
    {
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_device);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        Drain();
    }

    void Detach()
    {
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        SDL_JoystickDetachVirtual(m_device);
        m_device = -1;
        Drain();
    }

    // Every message the events waiting now make.
    std::vector<Message> Drain()
    {
        std::vector<Message> messages;
        while (std::optional<Message> message = m_backend->WaitMessage(0)) messages.push_back(*message);
        return messages;
    }

    std::unique_ptr<SdlBackend> m_backend;
    platform::Backend* m_previous = nullptr;
    bool m_previousSet = false;
    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(GamepadsTest, PlugsInAndOutWhileTheGameRuns)
{
    EXPECT_EQ(m_backend->Pads().OpenCount(), 0u);
    Attach();
    EXPECT_EQ(m_backend->Pads().OpenCount(), 1u);
    Detach();
    EXPECT_EQ(m_backend->Pads().OpenCount(), 0u);
    Attach();
    EXPECT_EQ(m_backend->Pads().OpenCount(), 1u) << "and in again";
}

// The test aid that measures the cost of an attached pad on a machine without one.
TEST_F(GamepadsTest, TheTestAidPlugsInOneVirtualPad)
{
    setenv(Gamepads::kVirtualVariable, "1", 1);
    Start("dummy");
    unsetenv(Gamepads::kVirtualVariable);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Drain().empty()) << "its coming is no message";
    EXPECT_EQ(m_backend->Pads().OpenCount(), 1u);
    EXPECT_FALSE(m_backend->Pads().NeedReading());
}

TEST_F(GamepadsTest, ButtonsAreTheGamesKeys)
{
    Attach();
    struct Case {
        SDL_GameControllerButton button;
        GameKey key;  // NoKey: no message
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GameKey::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GameKey::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GameKey::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GameKey::Right},
        {SDL_CONTROLLER_BUTTON_A, GameKey::Press},
        {SDL_CONTROLLER_BUTTON_START, GameKey::Pause},
        {SDL_CONTROLLER_BUTTON_Y, GameKey::Sound},
        {SDL_CONTROLLER_BUTTON_B, GameKey::NoKey},
        {SDL_CONTROLLER_BUTTON_X, GameKey::NoKey},
        {SDL_CONTROLLER_BUTTON_BACK, GameKey::NoKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        for (const Uint8 state : {Uint8{1}, Uint8{0}}) {
            ASSERT_EQ(SDL_JoystickSetVirtualButton(m_joystick, c.button, state), 0) << SDL_GetError();
            const std::vector<Message> messages = Drain();
            if (c.key == GameKey::NoKey) {
                EXPECT_TRUE(messages.empty());
                continue;
            }
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].type, state != 0 ? MessageType::KeyDown : MessageType::KeyUp);
            EXPECT_EQ(messages[0].id, static_cast<std::uint32_t>(c.key));
            EXPECT_EQ(messages[0].target, nullptr) << "the innermost dialog's";
        }
    }
}

// The stick steps once a lean: leaning further, trembling short of the middle or a move of
// the other stick steps nothing; only back near the middle may it step again.
TEST_F(GamepadsTest, TheLeftStickStepsOnceALean)
{
    Attach();
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::optional<MessageType> type;
        GameKey key;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, MessageType::KeyDown, GameKey::Right},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, std::nullopt, GameKey::NoKey},
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, std::nullopt, GameKey::NoKey},
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, std::nullopt, GameKey::NoKey},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, MessageType::KeyUp, GameKey::Right},
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, MessageType::KeyDown, GameKey::Left},
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, MessageType::KeyDown, GameKey::Right},
        {SDL_CONTROLLER_AXIS_LEFTX, 100, MessageType::KeyUp, GameKey::Right},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, MessageType::KeyDown, GameKey::Up},
        {SDL_CONTROLLER_AXIS_LEFTY, -5000, MessageType::KeyUp, GameKey::Up},
        {SDL_CONTROLLER_AXIS_LEFTY, 25000, MessageType::KeyDown, GameKey::Down},
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, std::nullopt, GameKey::NoKey},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, std::nullopt, GameKey::NoKey},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(m_joystick, step.axis, step.value), 0) << SDL_GetError();
        const std::vector<Message> messages = Drain();
        if (!step.type) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, *step.type);
        EXPECT_EQ(messages[0].id, static_cast<std::uint32_t>(step.key));
    }
}

// SDL's own reading of an attached joystick turns its wait into a poll, a wake-up every
// millisecond; the backend's wait with a virtual pad (nothing to read from a device) sleeps
// through as it does with none. Counted in the thread's voluntary context switches.
TEST_F(GamepadsTest, AWaitWithAVirtualPadAttachedSleepsThrough)
{
    PrivateXvfb x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", x.Name().c_str(), 1);
    Start("x11");
    ASSERT_FALSE(HasFatalFailure());
    // SDL waits on the display's connection only while it has a window to wake.
    const platform::WindowDesc desc{.title = "Corvalen"};
    platform::Dialog main{desc};
    std::unique_ptr<platform::NativeWindow> window = m_backend->CreateWindow(desc, main);
    ASSERT_NE(window, nullptr);
    Drain();
    const auto switchesDuring = [this](std::uint32_t ms) {
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        EXPECT_FALSE(m_backend->WaitMessage(ms).has_value());
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        return after.ru_nvcsw - before.ru_nvcsw;
    };
    const long none = switchesDuring(200);
    Attach();
    EXPECT_FALSE(m_backend->Pads().NeedReading());
    const long attached = switchesDuring(200);
    EXPECT_LE(attached, none + 5) << "no controller: " << none << ", a virtual one: " << attached;
    EXPECT_LT(attached, 20);
    EXPECT_LT(none, 20);
    Detach();
    window.reset();
    m_backend.reset();  // before its X server goes
}

}  // namespace
