// The desktop backend on SDL's dummy video and audio drivers: real SDL windows, renderers,
// events, sound and signals, with no display needed. Suites that open a window say so.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/sdl/FileUrl.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"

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

// A RIFF/WAVE file of `samples` 16-bit mono samples at 22050 Hz, a quiet square wave.
std::vector<unsigned char> MakeWave(std::uint32_t samples)
{
    std::vector<unsigned char> bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(t[i]));
    };
    const std::uint32_t dataSize = samples * 2;
    bytes.reserve(44 + dataSize);
    tag("RIFF");
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);          // PCM
    put16(1);          // mono
    put32(22050);      // sample rate
    put32(22050 * 2);  // byte rate
    put16(2);          // block align
    put16(16);         // bits per sample
    tag("data");
    put32(dataSize);
    for (std::uint32_t i = 0; i < samples; ++i) put16((i / 25) % 2 ? 0x0800 : 0xF800);
    return bytes;
}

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
        platform::SetBackend(m_backend.get());
    }

    void TearDown() override
    {
        platform::SetBackend(nullptr);
        platform::timers::KillAll();
        m_windows.clear();  // windows go before the backend
        m_backend.reset();
    }

    SdlWindow* Open(Dialog& dialog, const WindowDesc& desc)
    {
        m_windows.push_back(m_backend->CreateWindow(desc, dialog));
        return dynamic_cast<SdlWindow*>(m_windows.back().get());
    }

    std::unique_ptr<SdlBackend> m_backend;
    std::vector<std::unique_ptr<platform::NativeWindow>> m_windows;
    Dialog m_main{Desc()};
};

TEST_F(SdlRealWindow, PresentShowsTheFrameAtAnIntegerScaleWithoutBlur)
{
    SdlWindow* window = Open(m_main, Desc());
    ASSERT_NE(window, nullptr);
    const int scale = window->Scale();
    ASSERT_GE(scale, 1);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window->Handle(), &w, &h);
    EXPECT_EQ(w, 240 * scale);
    EXPECT_EQ(h, 320 * scale);
    EXPECT_FALSE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_RESIZABLE);

    // A checkerboard of single pixels: any smoothing would mix the two colours.
    std::vector<std::uint32_t> frame(240 * 320);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) frame[y * 240 + x] = (x + y) % 2 ? 0x00FF0000u : 0x000000FFu;
    }
    frame[20 * 240 + 10] = 0x0012AB34u;
    window->Present(frame.data(), 240, 320, 240);

    int outW = 0;
    int outH = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(window->Renderer(), &outW, &outH), 0);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(outW) * outH);
    ASSERT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), outW * 4), 0)
        << SDL_GetError();
    const int outScale = outW / 240;
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * outW + x] & 0x00FFFFFFu; };
    for (int dy = 0; dy < outScale; ++dy) {
        for (int dx = 0; dx < outScale; ++dx) {
            EXPECT_EQ(at(10 * outScale + dx, 20 * outScale + dy), 0x0012AB34u);
            EXPECT_EQ(at(11 * outScale + dx, 20 * outScale + dy), 0x00FF0000u);
            EXPECT_EQ(at(11 * outScale + dx, 21 * outScale + dy), 0x000000FFu);
        }
    }
}

TEST_F(SdlRealWindow, DeviceToLogicalMapsWindowPointsToPictureCells)
{
    SdlWindow* window = Open(m_main, Desc());
    ASSERT_NE(window, nullptr);
    const int s = window->Scale();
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
            c.type == MessageType::MouseMove) {
            EXPECT_EQ(m->keyFlags, c.keyFlags) << c.name;
        }
    }
    EXPECT_EQ(m_backend->Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40))->x, 30);
    EXPECT_EQ(m_backend->Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40))->y, 40);
    EXPECT_EQ(m_backend->Translate(text)->text, "\xC3\xA9");
    EXPECT_EQ(m_backend->Translate(restart)->id, platform::kRestartCommand);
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

TEST_F(SdlRealWindow, TypingIsOnOnlyWhileADialogAboveTheMainWindowIsOpen)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Dialog nameDialog{Desc(105, 88)};
    SdlWindow* name = Open(nameDialog, Desc(105, 88));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_LE(name->Scale(), dynamic_cast<SdlWindow*>(m_windows.front().get())->Scale());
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

TEST_F(SdlRealWindow, WaitMessageReturnsNothingWhenTheTimeRunsOut)
{
    ASSERT_NE(Open(m_main, Desc()), nullptr);
    while (m_backend->WaitMessage(0)) {
    }
    const std::uint32_t before = m_backend->TickCount();
    EXPECT_FALSE(m_backend->WaitMessage(30).has_value());
    EXPECT_GE(m_backend->TickCount() - before, 30u);
}

TEST_F(SdlRealWindow, PlayWaveOfAnInMemoryWaveOnOneChannel)
{
    ASSERT_TRUE(m_backend->HasSound()) << "the dummy audio driver should open";
    EXPECT_EQ(Mix_AllocateChannels(-1), 1);
    const std::vector<unsigned char> tone = MakeWave(22050);  // one second
    const std::vector<unsigned char> click = MakeWave(2205);

    m_backend->PlayWave(tone);
    EXPECT_EQ(Mix_Playing(0), 1);
    m_backend->PlayWave(tone);
    EXPECT_EQ(m_backend->Sound().CachedCount(), 1u) << "the same buffer is decoded once";
    m_backend->PlayWave(click);  // cuts the tone off
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_GetChunk(0)->alen, 2205u * 2 * 2 * 2) << "44.1 kHz stereo from 22.05 kHz mono";

    const std::vector<unsigned char> garbage = {'R', 'I', 'F', 'F', 1, 2, 3};
    m_backend->PlayWave(garbage);
    m_backend->PlayWave({});
    EXPECT_EQ(m_backend->Sound().CachedCount(), 3u);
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

TEST(SdlNoAudio, GameRunsSilentWithOneLineOnStderr)
{
    UseDummyDrivers();
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    std::string error;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_FALSE(backend->HasSound());
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    backend->PlayWave(MakeWave(100));  // harmless
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlScale, LargestIntegerScaleThatFitsTheDesktop)
{
    struct Case {
        int usableWidth, usableHeight, scale;
    };
    const Case cases[] = {
        {1920, 1040, 3},  // 1080p with a panel
        {1920, 1080, 3},
        {1366, 728, 2},
        {3840, 2100, 6},
        {1024, 768, 2},
        {800, 600, 1},
        {200, 200, 1},  // too small for even 1: still 1
        {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlWindow::ChooseScale(c.usableWidth, c.usableHeight, 240, 320), c.scale)
            << c.usableWidth << "x" << c.usableHeight;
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
