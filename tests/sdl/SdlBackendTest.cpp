// The desktop backend on SDL's dummy video and audio drivers: real SDL windows, events,
// signals and the quiet sound device, with no display needed. Suites that open a window say so.
#include <gtest/gtest.h>

#include <chrono>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/sdl/FileUrl.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/sdl/WaveFixture.h"

namespace {

using platform::Dialog;
using platform::Message;
using platform::MessageType;
using platform::WindowDesc;
using platform::sdl::SdlBackend;
using platform::sdl::SdlWindow;

void UseDummyDrivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

WindowDesc Desc(int width = 240, int height = 320)
{
    WindowDesc desc;
    desc.title = "Corvalen";
    desc.logicalWidth = width;
    desc.logicalHeight = height;
    return desc;
}

using sdltest::MakeWave;

class SdlRealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDummyDrivers();
        std::string error;
        m_backend = SdlBackend::Create(error);
        ASSERT_NE(m_backend, nullptr) << error;
        platform::timers::KillAll();
        platform::ResetMessageQueue();
        m_previous = platform::SetBackend(m_backend.get());
    }

    void TearDown() override
    {
        platform::SetBackend(m_previous);
        platform::timers::KillAll();
        m_windows.clear();  // windows go before the backend
        m_backend.reset();
    }

    // Ends the windows and the backend and opens a fresh backend with the main window on it,
    // for a case that must not see what an earlier one left queued.
    SdlWindow* StartAgain()
    {
        m_windows.clear();
        m_backend.reset();
        std::string error;
        m_backend = SdlBackend::Create(error);
        if (m_backend == nullptr) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        platform::SetBackend(m_backend.get());
        return Open(m_main, Desc());
    }

    SdlWindow* Open(Dialog& dialog, const WindowDesc& desc)
    {
        m_windows.push_back(m_backend->CreateWindow(desc, dialog));
        return dynamic_cast<SdlWindow*>(m_windows.back().get());
    }

    std::unique_ptr<SdlBackend> m_backend;
    platform::Backend* m_previous = nullptr;  // put back after the test
    std::vector<std::unique_ptr<platform::NativeWindow>> m_windows;
    Dialog m_main{Desc()};
};

TEST_F(SdlRealWindow, DeviceToLogicalMapsWindowPointsToPictureCells)
{
    SdlWindow* window = Open(m_main, Desc());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Zoom().den, 1) << "the dummy desktop holds the picture at a whole scale";
    const int s = window->Zoom().num;
    struct Case {
        std::int32_t x, y, logicalX, logicalY;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {10 * s, 20 * s, 10, 20},
        {10 * s + s - 1, 20 * s + s - 1, 10, 20},  // the last device pixel of a logical one
        {240 * s - 1, 320 * s - 1, 239, 319},
        {-1, -1, -1, -1},                          // left of and above the picture
        {240 * s, 320 * s, 240, 320},
    };
    for (const Case& c : cases) {
        std::int32_t x = c.x;
        std::int32_t y = c.y;
        window->DeviceToLogical(x, y);
        EXPECT_EQ(x, c.logicalX) << "from " << c.x << "," << c.y;
        EXPECT_EQ(y, c.logicalY) << "from " << c.x << "," << c.y;
    }
}

TEST_F(SdlRealWindow, WindowWithAnIconOpens)
{
    WindowDesc desc = Desc();
    desc.iconWidth = 2;
    desc.iconHeight = 2;
    desc.iconPixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    EXPECT_NE(Open(m_main, desc), nullptr);
}

// A deferred icon is decoded once, after the first frame has been shown, never before it.
TEST_F(SdlRealWindow, ADeferredIconIsLoadedOnceTheFirstFrameShows)
{
    WindowDesc desc = Desc();
    int loads = 0;
    desc.loadIcon = [&loads](WindowDesc& icon) {
        ++loads;
        icon.iconWidth = 1;
        icon.iconHeight = 1;
        icon.iconPixels = {0x00FF0000};
    };
    SdlWindow* window = Open(m_main, desc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loads, 0);
    const std::vector<std::uint32_t> frame(static_cast<std::size_t>(desc.logicalWidth) * desc.logicalHeight);
    window->Present(frame.data(), desc.logicalWidth, desc.logicalHeight, desc.logicalWidth);
    EXPECT_EQ(loads, 1);
    window->Present(frame.data(), desc.logicalWidth, desc.logicalHeight, desc.logicalWidth);
    EXPECT_EQ(loads, 1);
}

TEST_F(SdlRealWindow, TranslatesEventsIntoMessagesForTheWindowsDialog)
{
    SdlWindow* window = Open(m_main, Desc());
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window->Handle());

    auto button = [&](Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto motion = [&](Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.state = state;
        e.motion.x = 7;
        e.motion.y = 9;
        return e;
    };
    auto windowEvent = [&](Uint8 what, Uint32 windowId) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = what;
        return e;
    };
    auto key = [&](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    std::strcpy(text.text.text, "\xC3\xA9");  // é
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event restart{};
    restart.type = m_backend->RestartEventType();

    struct Case {
        const char* name;
        SDL_Event event;
        bool message;
        MessageType type;
        std::uint32_t keyFlags;
    };
    const Case cases[] = {
        {"left press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40), true, MessageType::LButtonDown,
         platform::kLeftButton},
        {"left release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40), true, MessageType::LButtonUp, 0},
        {"right press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40), false, {}, 0},
        {"move, no button", motion(0), true, MessageType::MouseMove, 0},
        {"drag, left alone", motion(SDL_BUTTON_LMASK), true, MessageType::MouseMove, platform::kLeftButton},
        {"drag, left and right", motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), true, MessageType::MouseMove,
         platform::kLeftButton | platform::kRightButton},
        {"drag, middle", motion(SDL_BUTTON_MMASK), true, MessageType::MouseMove, platform::kMiddleButton},
        {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED, id), true, MessageType::Paint, 0},
        {"new size in pixels", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, id), true, MessageType::Paint, 0},
        {"moved to another monitor", windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED, id), true, MessageType::Paint, 0},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id), true, MessageType::SetFocus, 0},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id), true, MessageType::KillFocus, 0},
        {"minimized", windowEvent(SDL_WINDOWEVENT_MINIMIZED, id), true, MessageType::Minimize, 0},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED, id), true, MessageType::Restore, 0},
        {"close box", windowEvent(SDL_WINDOWEVENT_CLOSE, id), true, MessageType::Close, 0},
        {"someone else's window", windowEvent(SDL_WINDOWEVENT_CLOSE, id + 100), false, {}, 0},
        {"Return", key(SDLK_RETURN, 0), true, MessageType::KeyEnter, 0},
        {"keypad Enter", key(SDLK_KP_ENTER, 0), true, MessageType::KeyEnter, 0},
        {"Return held", key(SDLK_RETURN, 1), false, {}, 0},
        {"Escape", key(SDLK_ESCAPE, 0), true, MessageType::KeyEscape, 0},
        {"Escape held", key(SDLK_ESCAPE, 1), false, {}, 0},
        {"Backspace held", key(SDLK_BACKSPACE, 1), true, MessageType::KeyBackspace, 0},
        {"a letter key", key(SDLK_a, 0), false, {}, 0},
        {"an arrow", key(SDLK_LEFT, 0), true, MessageType::KeyDown, 0},
        {"an arrow held", key(SDLK_LEFT, 1), true, MessageType::KeyDown, platform::kKeyRepeat},
        {"Space held", key(SDLK_SPACE, 1), true, MessageType::KeyDown, platform::kKeyRepeat},
        {"typed text", text, true, MessageType::TextInput, 0},
        {"quit request", quit, true, MessageType::Close, 0},
        {"restart event", restart, true, MessageType::Command, 0},
    };
    for (const Case& c : cases) {
        std::optional<Message> m = m_backend->Translate(c.event);
        ASSERT_EQ(m.has_value(), c.message) << c.name;
        if (!m) continue;
        EXPECT_EQ(m->type, c.type) << c.name;
        EXPECT_EQ(m->target, &m_main) << c.name;
        if (c.type == MessageType::LButtonDown || c.type == MessageType::LButtonUp ||
            c.type == MessageType::MouseMove || c.type == MessageType::KeyDown) {
            EXPECT_EQ(m->keyFlags, c.keyFlags) << c.name;
        }
    }
    EXPECT_EQ(m_backend->Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40))->x, 30);
    EXPECT_EQ(m_backend->Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40))->y, 40);
    EXPECT_EQ(m_backend->Translate(text)->text, "\xC3\xA9");
    EXPECT_EQ(m_backend->Translate(restart)->id, platform::kRestartCommand);
}

// Each key of the game, pressed and released; held with a desktop modifier it is the
// desktop's shortcut and none of the game's.
TEST_F(SdlRealWindow, TranslatesTheGamesKeysIntoTheirGameKeys)
{
    SdlWindow* window = Open(m_main, Desc());
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window->Handle());
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        platform::GameKey key;  // NoKey: no message
    };
    using platform::GameKey;
    const Case cases[] = {
        {SDLK_UP, KMOD_NONE, GameKey::Up},
        {SDLK_DOWN, KMOD_NONE, GameKey::Down},
        {SDLK_LEFT, KMOD_NONE, GameKey::Left},
        {SDLK_RIGHT, KMOD_NONE, GameKey::Right},
        {SDLK_SPACE, KMOD_NONE, GameKey::Press},
        {SDLK_p, KMOD_NONE, GameKey::Pause},
        {SDLK_p, KMOD_LSHIFT, GameKey::Pause},
        {SDLK_m, KMOD_NONE, GameKey::Sound},
        {SDLK_n, KMOD_NONE, GameKey::NewGame},
        {SDLK_F1, KMOD_NONE, GameKey::Help},
        {SDLK_n, KMOD_LCTRL, GameKey::NoKey},
        {SDLK_F1, KMOD_LALT, GameKey::NoKey},
        {SDLK_m, KMOD_LGUI, GameKey::NoKey},
        {SDLK_h, KMOD_NONE, GameKey::NoKey},
        {SDLK_1, KMOD_NONE, GameKey::NoKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        for (const Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = id;
            e.key.keysym.sym = c.sym;
            e.key.keysym.mod = c.mod;
            const std::optional<Message> m = m_backend->Translate(e);
            ASSERT_EQ(m.has_value(), c.key != GameKey::NoKey);
            if (!m) continue;
            EXPECT_EQ(m->type, type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp);
            EXPECT_EQ(m->id, static_cast<std::uint32_t>(c.key));
            EXPECT_EQ(m->target, &m_main);
            EXPECT_EQ(m->keyFlags, 0u);
        }
    }
}

TEST_F(SdlRealWindow, QuitAndRestartGoToTheFirstWindowsDialog)
{
    Dialog nameDialog{Desc(105, 88)};
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    ASSERT_NE(Open(nameDialog, Desc(105, 88)), nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event restart{};
    restart.type = m_backend->RestartEventType();
    EXPECT_EQ(m_backend->Translate(quit)->target, &m_main);
    EXPECT_EQ(m_backend->Translate(restart)->target, &m_main);
}

// A close asked for while a handler runs (an animation drawing its frames) ends the
// animation at once: nothing is shown any more, sleeps return, the clock runs fast. Only the
// main window's close box or a quit counts; the name entry's close box does not.
TEST_F(SdlRealWindow, AnEndAskedForWhileSomethingMovesIsSeenAndStaysQueuedForTheLoop)
{
    Dialog nameDialog{Desc(105, 88)};
    SdlWindow* main = Open(m_main, Desc());
    SdlWindow* name = Open(nameDialog, Desc(105, 88));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(name, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(m_backend->CloseWaiting());

    SDL_Event closeName{};
    closeName.type = SDL_WINDOWEVENT;
    closeName.window.event = SDL_WINDOWEVENT_CLOSE;
    closeName.window.windowID = SDL_GetWindowID(name->Handle());
    SDL_PushEvent(&closeName);
    EXPECT_FALSE(m_backend->CloseWaiting()) << "the name entry's close box ends only that dialog";

    for (const bool viaQuit : {false, true}) {
        SCOPED_TRACE(viaQuit ? "a quit" : "the main window's close box");
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SdlWindow* window = StartAgain();
        ASSERT_NE(window, nullptr);
        SDL_Event event{};
        if (viaQuit) {
            event.type = SDL_QUIT;
        } else {
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = SDL_GetWindowID(window->Handle());
        }
        SDL_PushEvent(&event);
        // The loop then runs what moves to its end at once (its frames unshown).
        EXPECT_TRUE(m_backend->CloseWaiting());
        // The close is still there for the loop to handle as usual.
        SDL_PumpEvents();
        EXPECT_TRUE(SDL_HasEvent(viaQuit ? SDL_QUIT : SDL_WINDOWEVENT));
    }
}

// Every way the player or the session ends the game is seen at once, also behind a flood of
// input that waits in the queue; a close the loop has already taken no longer waits.
TEST_F(SdlRealWindow, AnEndFromEveryQuarterIsSeenBehindAFloodOfInputUntilTheLoopTakesIt)
{
    struct Case {
        const char* way;
        void (*ask)(SdlWindow& main);
    };
    const Case cases[] = {
        {"the close box",
         [](SdlWindow& main) {
             SDL_Event event{};
             event.type = SDL_WINDOWEVENT;
             event.window.event = SDL_WINDOWEVENT_CLOSE;
             event.window.windowID = SDL_GetWindowID(main.Handle());
             SDL_PushEvent(&event);
         }},
        {"a quit from the session",
         [](SdlWindow&) {
             SDL_Event event{};
             event.type = SDL_QUIT;
             SDL_PushEvent(&event);
         }},
        // kill, not raise: the signal goes to the process, as from outside.
        {"SIGTERM", [](SdlWindow&) { ASSERT_EQ(kill(getpid(), SIGTERM), 0); }},
        {"SIGINT", [](SdlWindow&) { ASSERT_EQ(kill(getpid(), SIGINT), 0); }},
        {"SIGHUP", [](SdlWindow&) { ASSERT_EQ(kill(getpid(), SIGHUP), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        SdlWindow* main = StartAgain();
        ASSERT_NE(main, nullptr);
        while (m_backend->WaitMessage(0)) {
        }
        EXPECT_FALSE(m_backend->CloseWaiting());

        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(main->Handle());
        for (int i = 0; i < 20000; ++i) SDL_PushEvent(&motion);
        c.ask(*main);
        bool seen = false;
        // A signal reaches the process at once, but give it a moment on a loaded machine.
        for (int i = 0; i < 100 && !seen; ++i) {
            seen = m_backend->CloseWaiting();
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(seen);
        std::optional<Message> close;
        while (std::optional<Message> m = m_backend->WaitMessage(0)) {
            if (m->type == MessageType::Close) close = m;
        }
        ASSERT_TRUE(close.has_value()) << "the close did not stay queued for the loop";
        EXPECT_EQ(close->target, &m_main);
    }

    // Taken by the loop before anything asked: nothing waits any more.
    ASSERT_NE(StartAgain(), nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::optional<Message> taken;
    while (std::optional<Message> m = m_backend->WaitMessage(0)) {
        if (m->type == MessageType::Close) taken = m;
    }
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(m_backend->CloseWaiting());
}

TEST_F(SdlRealWindow, TypingIsOnOnlyWhileADialogAboveTheMainWindowIsOpen)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Dialog nameDialog{Desc(105, 88)};
    SdlWindow* name = Open(nameDialog, Desc(105, 88));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_FALSE(dynamic_cast<SdlWindow*>(m_windows.front().get())->Zoom() < name->Zoom());
    m_windows.pop_back();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlRealWindow, SigusrOneFromOutsideArrivesAsTheRestartCommand)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    // kill, not raise: raise aims at this thread alone, where the signal is blocked; an
    // outside sender aims at the process, as this does.
    ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
    std::optional<Message> command;
    for (int i = 0; i < 100 && !command; ++i) {
        std::optional<Message> m = m_backend->WaitMessage(50);
        if (m && m->type == MessageType::Command) command = m;
    }
    ASSERT_TRUE(command.has_value()) << "no command within 5 s";
    EXPECT_EQ(command->id, 0x8005u);
    EXPECT_EQ(command->target, &m_main);
}

// Signals that come faster than the game takes its events (a storm of SIGUSR1 from a shell
// loop) are one restart while one waits; at most the last few, which come after the game
// has taken it, ask for another.
TEST_F(SdlRealWindow, RestartSignalsThatComeFasterThanTheyAreTakenFoldIntoOne)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    while (m_backend->WaitMessage(0)) {
    }
    // Paced, so that the kernel does not merge them: each reaches the watcher on its own.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    int restarts = 0;
    // Until a quiet spell shows that the watcher has handed on everything.
    while (std::optional<Message> m = m_backend->WaitMessage(300)) {
        if (m->type == MessageType::Command && m->id == platform::kRestartCommand) ++restarts;
    }
    EXPECT_GE(restarts, 1);
    EXPECT_LE(restarts, 3) << "2000 signals, " << restarts << " restarts";
}

// SDL forgets that a key is held when the window that has the keyboard goes, so the repeats
// of an Enter that closed the name entry would reach the main window as fresh presses, and
// end the game. The X11 events behind SDL's key events show when the key really goes up.
TEST_F(SdlRealWindow, TheKeyThatClosedADialogGoesNowhereUntilItIsReleased)
{
    Dialog nameDialog{Desc(105, 88)};
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    SdlWindow* name = Open(nameDialog, Desc(105, 88));
    ASSERT_NE(name, nullptr);
    const Uint32 nameId = SDL_GetWindowID(name->Handle());

    SDL_SysWMmsg press{};
    SDL_VERSION(&press.version);
    press.subsystem = SDL_SYSWM_X11;
    press.msg.x11.event.xkey.type = KeyPress;
    press.msg.x11.event.xkey.keycode = 36;
    SDL_SysWMmsg release = press;
    release.msg.x11.event.xkey.type = KeyRelease;
    auto raw = [](SDL_SysWMmsg& msg) {
        SDL_Event e{};
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &msg;
        return e;
    };
    auto key = [](Uint32 type, SDL_Keycode sym, Uint32 windowId, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    };
    // Press, then SDL's key event: what a real key gives.
    auto pressed = [&](SDL_Keycode sym, Uint32 windowId, Uint8 repeat) {
        EXPECT_FALSE(m_backend->Take(raw(press)).has_value());
        return m_backend->Take(key(SDL_KEYDOWN, sym, windowId, repeat));
    };

    const std::optional<Message> closing = pressed(SDLK_RETURN, nameId, 0);
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(closing->type, MessageType::KeyEnter);
    EXPECT_EQ(closing->target, &nameDialog);
    m_windows.pop_back();  // the name entry closes; SDL lets the key go
    EXPECT_FALSE(m_backend->Take(key(SDL_KEYUP, SDLK_RETURN, nameId, 0)).has_value());

    EXPECT_FALSE(pressed(SDLK_RETURN, 0, 0).has_value()) << "the first repeat looks like a new press to SDL";
    EXPECT_FALSE(pressed(SDLK_RETURN, 0, 1).has_value());
    EXPECT_FALSE(m_backend->Take(raw(release)).has_value());
    EXPECT_FALSE(m_backend->Take(key(SDL_KEYUP, SDLK_RETURN, 0, 0)).has_value());

    const std::optional<Message> fresh = pressed(SDLK_RETURN, 0, 0);
    ASSERT_TRUE(fresh.has_value()) << "once released, Enter ends the main window again";
    EXPECT_EQ(fresh->type, MessageType::KeyEnter);
    // A key pressed in the main window itself is never held back.
    EXPECT_TRUE(pressed(SDLK_ESCAPE, 0, 0).has_value());
    EXPECT_TRUE(m_backend->Take(key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 0)).has_value()) << "a key event without X11's";
}

TEST_F(SdlRealWindow, WaitMessageReturnsNothingWhenTheTimeRunsOut)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    while (m_backend->WaitMessage(0)) {
    }
    const std::uint32_t before = m_backend->TickCount();
    EXPECT_FALSE(m_backend->WaitMessage(30).has_value());
    EXPECT_GE(m_backend->TickCount() - before, 30u);
}

TEST_F(SdlRealWindow, TheSoundDeviceClosesOnceItFallsQuietWhileTheGameWaitsForInput_RealTime)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    while (m_backend->WaitMessage(0)) {
    }
    const std::vector<unsigned char> wave = MakeWave(220);  // 10 ms
    m_backend->PlayWave(wave);
    m_backend->Sound().WaitUntilHandled();
    ASSERT_TRUE(m_backend->Sound().IsDeviceOpen());
    // A wait longer than the quiet spell: the sound's thread closes the device meanwhile, and
    // the wait is not cut short for it.
    const std::uint32_t before = m_backend->TickCount();
    const std::uint32_t quietMs = static_cast<std::uint32_t>(platform::sdl::SdlSound::kQuietBeforeClose.count());
    EXPECT_FALSE(m_backend->WaitMessage(quietMs + 300).has_value());
    EXPECT_GE(m_backend->TickCount() - before, quietMs + 300);
    EXPECT_FALSE(m_backend->Sound().IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio thread left running";
}

// A dialog whose timer ends it after a few real ticks, painting a frame on every paint.
class TickingDialog : public Dialog {
public:
    TickingDialog() : Dialog(Desc()) {}
    int paints = 0;
    static inline int ticks = 0;

protected:
    bool OnInitDialog() override
    {
        ticks = 0;
        platform::SetTimer(nullptr, 0, 20, [](platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
            if (++ticks == 3) platform::ActiveDialog()->EndDialog(platform::kIdOk);
        });
        return true;
    }
    void OnPaint() override
    {
        ++paints;
        std::vector<std::uint32_t> frame(240 * 320, 0x00336699u);
        Window()->Present(frame.data(), 240, 320, 240);
    }
};

TEST_F(SdlRealWindow, ModalLoopPaintsRunsTimersAndEnds)
{
    TickingDialog dialog;
    const std::uint32_t start = platform::GetTickCount();
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
    EXPECT_EQ(TickingDialog::ticks, 3);
    EXPECT_GE(dialog.paints, 1);
    EXPECT_GE(platform::GetTickCount() - start, 60u);
    EXPECT_FALSE(dialog.IsRunning());
}

TEST(SdlNoDisplay, CreateFailsWithOneClearLine)
{
    setenv("SDL_VIDEODRIVER", "no-such-display-driver", 1);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(error);
    EXPECT_EQ(backend, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    UseDummyDrivers();  // and the next try works again
    backend = SdlBackend::Create(error);
    EXPECT_NE(backend, nullptr) << error;
}

// SDL 2.26 falls back to its offscreen driver when there is no display at all; the game
// must not then run invisibly.
TEST(SdlNoDisplay, WithoutDisplayVariablesCreateFailsInsteadOfRunningOffscreen)
{
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(error);
    if (backend != nullptr) {
        // Only a machine with a usable console display (KMS) gets here.
        const std::string driver = SDL_GetCurrentVideoDriver();
        ASSERT_TRUE(SdlBackend::ShowsWindows(driver.c_str(), nullptr)) << driver;
        GTEST_SKIP() << "this machine has a console display: " << driver;
    }
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(SdlNoDisplay, DriversThatShowNothingCountOnlyWhenAskedFor)
{
    struct Case {
        const char* driver;
        const char* requested;
        bool shows;
    };
    const Case cases[] = {
        {"x11", nullptr, true},
        {"wayland", "wayland", true},
        {"KMSDRM", nullptr, true},
        {"offscreen", nullptr, false},
        {"offscreen", "x11,wayland", false},
        {"offscreen", "x11,offscreen", true},
        {"dummy", nullptr, false},
        {"dummy", "dummy", true},
        {"dummy", "DUMMY", true},
        {"dummy", "dummyx", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlBackend::ShowsWindows(c.driver, c.requested), c.shows)
            << (c.driver ? c.driver : "null") << " / " << (c.requested ? c.requested : "null");
    }
}

TEST(SdlIcon, IconSurfaceIsOpaqueWithTheDescriptionsPixels)
{
    WindowDesc desc = Desc();
    desc.iconWidth = 3;
    desc.iconHeight = 2;
    desc.iconPixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000, 0x00FFFFFF, 0x00123456};
    platform::sdl::SurfacePtr icon = SdlWindow::CreateIconSurface(desc);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 3);
    EXPECT_EQ(icon->h, 2);
    EXPECT_EQ(icon->format->format, SDL_PIXELFORMAT_ARGB8888);
    const auto* row1 = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(icon->pixels) +
                                                              icon->pitch);
    EXPECT_EQ(static_cast<const std::uint32_t*>(icon->pixels)[1], 0xFF00FF00u);
    EXPECT_EQ(row1[0], 0xFF000000u);
    EXPECT_EQ(row1[2], 0xFF123456u);

    desc.iconPixels.pop_back();  // one pixel short of 3 x 2
    EXPECT_EQ(SdlWindow::CreateIconSurface(desc), nullptr);
    EXPECT_EQ(SdlWindow::CreateIconSurface(Desc()), nullptr);
}

// The application icon's transparent corners stay transparent in the window's icon.
TEST(SdlIcon, IconSurfaceTakesTheDescriptionsOpacity)
{
    WindowDesc desc = Desc();
    desc.iconWidth = 2;
    desc.iconHeight = 1;
    desc.iconPixels = {0x00000000, 0x00123456};
    desc.iconAlpha = {0, 128};
    platform::sdl::SurfacePtr icon = SdlWindow::CreateIconSurface(desc);
    ASSERT_NE(icon, nullptr);
    const auto* row = static_cast<const std::uint32_t*>(icon->pixels);
    EXPECT_EQ(row[0], 0x00000000u);
    EXPECT_EQ(row[1], 0x80123456u);
}

TEST(SdlFileUrl, AbsoluteAndPercentEncodedNeverShellText)
{
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/usr/share/doc/corvalen/Corvalenhelp.htm", "file:///usr/share/doc/corvalen/Corvalenhelp.htm"},
        {"/tmp/my games/help.htm", "file:///tmp/my%20games/help.htm"},
        {"/tmp/a/../b/./help.htm", "file:///tmp/b/help.htm"},
        {"/tmp/x;rm -rf $HOME`'\"&|.htm", "file:///tmp/x%3Brm%20-rf%20%24HOME%60%27%22%26%7C.htm"},
        {"/tmp/#?%.htm", "file:///tmp/%23%3F%25.htm"},
        {"/tmp/\xC3\xBC.htm", "file:///tmp/%C3%BC.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::sdl::FileUrl(c.path), c.url) << c.path;

    const std::string relative = platform::sdl::FileUrl("Corvalenhelp.htm");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
    EXPECT_EQ(relative.substr(relative.size() - 17), "/Corvalenhelp.htm") << relative;
}

}  // namespace
