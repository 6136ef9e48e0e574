#include "platform/sdl/SdlBackend.h"

#include <SDL_syswm.h>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/Dialog.h"
#include "platform/sdl/DocumentOpener.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SignalWatcher.h"
#include "platform/sdl/XErrorGuard.h"

namespace platform::sdl {
namespace {

bool g_instance = false;

// The X event behind an SDL window-manager event, or null for any other event.
const XEvent* X11EventOf(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return &event.syswm.msg->msg.x11.event;
}

std::uint32_t KeyFlags(std::uint32_t buttons)
{
    std::uint32_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= kLeftButton;
    if (buttons & SDL_BUTTON_RMASK) flags |= kRightButton;
    if (buttons & SDL_BUTTON_MMASK) flags |= kMiddleButton;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) flags |= kShiftKey;
    if (mods & KMOD_CTRL) flags |= kControlKey;
    return flags;
}

// The game's key of a keyboard key; keys held with Ctrl, Alt or the logo key belong to
// the desktop's shortcuts, not to the game.
GameKey GameKeyOf(const SDL_Keysym& keysym)
{
    if ((keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return GameKey::NoKey;
    switch (keysym.sym) {
    case SDLK_UP: return GameKey::Up;
    case SDLK_DOWN: return GameKey::Down;
    case SDLK_LEFT: return GameKey::Left;
    case SDLK_RIGHT: return GameKey::Right;
    case SDLK_SPACE: return GameKey::Press;
    case SDLK_p: return GameKey::Pause;
    case SDLK_m: return GameKey::Sound;
    case SDLK_n: return GameKey::NewGame;
    case SDLK_F1: return GameKey::Help;
    default: return GameKey::NoKey;
    }
}

Message Make(MessageType type, Dialog* target)
{
    Message message;
    message.type = type;
    message.target = target;
    return message;
}

}  // namespace

SdlBackend::SdlLibrary::~SdlLibrary()
{
    SDL_Quit();
    g_instance = false;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    if (g_instance) {
        error = "the desktop backend is already running";
        return nullptr;
    }
    // Before SDL starts any thread of its own, so every thread inherits the mask.
    SignalWatcher::Block(SIGUSR1);

    InstallXErrorGuard();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // A window surface is plain memory that the display server copies: no GL stack loaded,
    // no renderer made. Default priority, so a user's SDL_FRAMEBUFFER_ACCELERATION still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Closing the main window is the dialog's business, not an implicit quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A puzzle waiting for the player should not keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The gamepads are read by the backend itself (see Gamepads): SDL's own reading would
    // turn every wait into a poll once a pad is attached.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    constexpr const char* kHowToRun =
        "; run Corvalen in a graphical desktop session (X11 or Wayland, with DISPLAY or WAYLAND_DISPLAY set)";
    int started = 0;
    {
        QuietStderr quiet;  // the drivers that fail say so on stderr, each in its own words
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")" + kHowToRun;
        SDL_Quit();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!ShowsWindows(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        error = std::string("no display available (SDL found only its '") + (driver ? driver : "?") +
                "' driver, which shows nothing)" + kHowToRun;
        SDL_Quit();
        return nullptr;
    }
    // A display of 256 colours (or one SDL cannot describe) can take no window of ours.
    if (SDL_DisplayMode mode{}; SDL_GetDesktopDisplayMode(0, &mode) == 0 && !CanPresentOn(mode.format)) {
        error = std::string("cannot draw on this display: it has no true-colour pixel format (SDL reports ") +
                SDL_GetPixelFormatName(mode.format) +
                "); Corvalen needs a display of 15 bits a pixel or more, such as the usual 24";
        SDL_Quit();
        return nullptr;
    }
    InstallXErrorGuard();
    // SDL has made SIGINT and SIGTERM a quit by now; a hangup (the terminal or the session
    // going away) is one as well, not the end of the process without a word.
    SignalWatcher::Forward(SIGHUP, SIGTERM);
    g_instance = true;
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

bool SdlBackend::ShowsWindows(const char* driver, const char* requested)
{
    if (driver == nullptr) return false;
    const std::string name(driver);
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (!same(name, "offscreen") && !same(name, "dummy") && !same(name, "evdev")) return true;
    std::string_view list = requested != nullptr ? requested : "";
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (same(list.substr(0, comma), name)) return true;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return false;
}

SdlBackend::SdlBackend() : m_clock(GameClock::FromEnvironment())
{
    // Text comes only to the dialogs that take typing (see UpdateTextInput).
    SDL_StopTextInput();
    m_restartEvent = SDL_RegisterEvents(1);
    m_sound = std::make_unique<SdlSound>();
    // The X11 events themselves: a window destroyed by another client, and the presses and
    // releases behind SDL's key events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&SdlBackend::WatchEvent, this);
    if (m_restartEvent != static_cast<std::uint32_t>(-1)) {
        const std::uint32_t type = m_restartEvent;
        m_signals = std::make_unique<SignalWatcher>(SIGUSR1, [this, type] {
            // One restart waiting is enough: those asked for before it runs are the same one.
            if (m_restartQueued.exchange(true)) return;
            SDL_Event event{};
            event.type = type;
            if (SDL_PushEvent(&event) <= 0) m_restartQueued = false;  // safe from any thread
        });
    }
}

SdlBackend::~SdlBackend()
{
    m_stalls.Report(stderr);
    m_signals.reset();
    SDL_DelEventWatch(&SdlBackend::WatchEvent, this);
    m_sound.reset();
}

int SdlBackend::WatchEvent(void* backend, SDL_Event* event)
{
    auto& self = *static_cast<SdlBackend*>(backend);
    // A close that waits is counted as it is queued, so that asking for one searches nothing.
    if (self.IsMainClose(*event)) {
        self.m_closesQueued.fetch_add(1);
        return 0;
    }
    // Only the thread that pumps X events sends these; the restart comes from another thread.
    const XEvent* x = X11EventOf(*event);
    if (x == nullptr || x->type != DestroyNotify) return 0;
    if (const OpenWindow* open = self.OpenWindowOfX(x->xdestroywindow.window)) {
        open->window->MarkVanished();
        if (open == &self.m_windows.front()) self.m_mainVanished = true;
    }
    return 0;
}

std::uint32_t SdlBackend::TickCount() { return static_cast<std::uint32_t>(m_clock.Now()); }

void SdlBackend::StartPads()
{
    if (m_padsAsked) return;
    m_padsAsked = true;
    // A desktop without the subsystem plays with the keyboard and the mouse alone.
    m_pads.Start();
}

void SdlBackend::Sleep(std::uint32_t ms)
{
    StartPads();
    const StallLog::Wait wait(&m_stalls, true);
    m_clock.Delay(ms);
}

std::uint32_t SdlBackend::FrameRest(std::uint32_t /*now*/)
{
    // The refresh is real time; the loop waits in the game's.
    std::uint32_t rest = 0;
    for (const OpenWindow& open : m_windows) rest = std::max(rest, open.window->FrameRestMs());
    return static_cast<std::uint32_t>(m_clock.GameMs(rest));
}

bool SdlBackend::IsMainClose(const SDL_Event& event) const
{
    if (event.type == SDL_QUIT) return true;
    // Window events come only from the thread that pumps, the one that makes the windows.
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE && !m_windows.empty() &&
           event.window.windowID == m_windows.front().id;
}

bool SdlBackend::Ending()
{
    if (m_ending || m_windows.empty()) return m_ending;
    // The pump queues what the display and the signals sent, and the watch counts the closes
    // among them; the events stay queued, and the loop handles the close as usual once the
    // handler returns.
    SDL_PumpEvents();
    if (m_mainVanished || m_closesQueued.load() > 0) m_ending = true;
    return m_ending;
}

std::unique_ptr<NativeWindow> SdlBackend::CreateWindow(const WindowDesc& desc, Dialog& dialog)
{
    const SdlWindow* owner = nullptr;
    if (desc.owner != nullptr) owner = dynamic_cast<const SdlWindow*>(desc.owner->Window());

    int display = owner != nullptr ? SDL_GetWindowDisplayIndex(owner->Handle()) : 0;
    if (display < 0) display = 0;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
    }
    WindowZoom zoom = SdlWindow::ChooseZoom(usable.w, usable.h, desc.logicalWidth, desc.logicalHeight);
    // Every window of the game shows its pixels at the same size as the main one.
    if (!m_windows.empty()) zoom = std::min(zoom, m_windows.front().window->Zoom());

    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    int y = x;
    if (owner != nullptr) {
        int ox = 0, oy = 0, ow = 0, oh = 0;
        SDL_GetWindowPosition(owner->Handle(), &ox, &oy);
        SDL_GetWindowSize(owner->Handle(), &ow, &oh);
        x = ox + (ow - zoom.Apply(desc.logicalWidth)) / 2;
        y = oy + (oh - zoom.Apply(desc.logicalHeight)) / 2;
    }

    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(*this, desc, zoom, x, y, error);
    if (window == nullptr) {
        std::fprintf(stderr, "corvalen: %s\n", error.c_str());
        return nullptr;
    }
    if (owner != nullptr) SDL_SetWindowModalFor(window->Handle(), owner->Handle());  // where supported
    unsigned long xWindow = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->Handle(), &info) && info.subsystem == SDL_SYSWM_X11) {
        xWindow = info.info.x11.window;
        ExpectWindowMayVanish(xWindow);
    }
    m_windows.push_back(OpenWindow{SDL_GetWindowID(window->Handle()), &dialog, window.get(), xWindow});
    UpdateTextInput();
    return window;
}

void SdlBackend::ForgetWindow(const SdlWindow* window)
{
    std::erase_if(m_windows, [window](const OpenWindow& open) { return open.window == window; });
    UpdateTextInput();
}

void SdlBackend::UpdateTextInput() const
{
    // The main window takes no typing; any dialog above it (the name entry) does.
    if (m_windows.size() > 1) {
        if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    } else if (SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

Dialog* SdlBackend::DialogOfWindow(std::uint32_t windowId) const
{
    for (const OpenWindow& open : m_windows) {
        if (open.id == windowId) return open.dialog;
    }
    return nullptr;
}

const SdlBackend::OpenWindow* SdlBackend::OpenWindowOfX(unsigned long xWindow) const
{
    for (const OpenWindow& open : m_windows) {
        if (xWindow != 0 && open.xWindow == xWindow) return &open;
    }
    return nullptr;
}

Dialog* SdlBackend::MainDialog() const { return m_windows.empty() ? nullptr : m_windows.front().dialog; }

std::optional<Message> SdlBackend::Translate(const SDL_Event& event) const
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        Dialog* target = DialogOfWindow(event.button.windowID);
        if (target == nullptr) return std::nullopt;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
        buttons = down ? (buttons | SDL_BUTTON_LMASK) : (buttons & ~SDL_BUTTON_LMASK);
        Message message = Make(down ? MessageType::LButtonDown : MessageType::LButtonUp, target);
        message.x = event.button.x;
        message.y = event.button.y;
        message.keyFlags = KeyFlags(buttons);
        return message;
    }
    case SDL_MOUSEMOTION: {
        Dialog* target = DialogOfWindow(event.motion.windowID);
        if (target == nullptr) return std::nullopt;
        Message message = Make(MessageType::MouseMove, target);
        message.x = event.motion.x;
        message.y = event.motion.y;
        message.keyFlags = KeyFlags(event.motion.state);
        return message;
    }
    case SDL_WINDOWEVENT: {
        Dialog* target = DialogOfWindow(event.window.windowID);
        if (target == nullptr) return std::nullopt;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        // A new size in pixels (a scale change) or another monitor: the next frame fits it.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return Make(MessageType::Paint, target);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Make(MessageType::SetFocus, target);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return Make(MessageType::KillFocus, target);
        case SDL_WINDOWEVENT_MINIMIZED:
            return Make(MessageType::Minimize, target);
        case SDL_WINDOWEVENT_RESTORED:
            return Make(MessageType::Restore, target);
        case SDL_WINDOWEVENT_CLOSE:
            return Make(MessageType::Close, target);
        default:
            return std::nullopt;
        }
    }
    case SDL_SYSWMEVENT: {
        // Another client destroyed a window of ours (SDL's own destruction of a window comes
        // after the window is forgotten): to its dialog, as its close box.
        const XEvent* x = X11EventOf(event);
        if (x == nullptr || x->type != DestroyNotify) return std::nullopt;
        if (const OpenWindow* open = OpenWindowOfX(x->xdestroywindow.window)) return Make(MessageType::Close, open->dialog);
        return std::nullopt;
    }
    case SDL_QUIT:
        // Asked to end from outside (the session, a terminal's Ctrl+C): close the game.
        if (Dialog* main = MainDialog()) return Make(MessageType::Close, main);
        return std::nullopt;
    case SDL_KEYDOWN: {
        // No window id (no keyboard focus): the innermost dialog.
        Dialog* target = DialogOfWindow(event.key.windowID);
        if (target == nullptr && event.key.windowID != 0) return std::nullopt;
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A held key must not go on to end the window below once this one has closed.
            if (event.key.repeat != 0) return std::nullopt;
            return Make(MessageType::KeyEnter, target);
        case SDLK_ESCAPE:
            if (event.key.repeat != 0) return std::nullopt;
            return Make(MessageType::KeyEscape, target);
        case SDLK_BACKSPACE:
            return Make(MessageType::KeyBackspace, target);
        default: {
            const GameKey key = GameKeyOf(event.key.keysym);
            if (key == GameKey::NoKey) return std::nullopt;
            Message message = Make(MessageType::KeyDown, target);
            message.id = static_cast<std::uint32_t>(key);
            if (event.key.repeat != 0) message.keyFlags = kKeyRepeat;
            return message;
        }
        }
    }
    case SDL_KEYUP: {
        Dialog* target = DialogOfWindow(event.key.windowID);
        if (target == nullptr && event.key.windowID != 0) return std::nullopt;
        const GameKey key = GameKeyOf(event.key.keysym);
        if (key == GameKey::NoKey) return std::nullopt;
        Message message = Make(MessageType::KeyUp, target);
        message.id = static_cast<std::uint32_t>(key);
        return message;
    }
    case SDL_TEXTINPUT: {
        Dialog* target = DialogOfWindow(event.text.windowID);
        if (target == nullptr && event.text.windowID != 0) return std::nullopt;
        Message message = Make(MessageType::TextInput, target);
        message.text = event.text.text;
        return message;
    }
    default:
        if (event.type == m_restartEvent && m_restartEvent != static_cast<std::uint32_t>(-1)) {
            if (Dialog* main = MainDialog()) {
                Message message = Make(MessageType::Command, main);
                message.id = kRestartCommand;
                return message;
            }
        }
        return std::nullopt;
    }
}

std::optional<Message> SdlBackend::Take(const SDL_Event& event)
{
    if (event.type == m_restartEvent) m_restartQueued = false;  // a restart asked for now is a new one
    if (IsMainClose(event)) {
        // Taken from the queue: it no longer waits.
        int queued = m_closesQueued.load();
        while (queued > 0 && !m_closesQueued.compare_exchange_weak(queued, queued - 1)) {
        }
    }
    if (const XEvent* x = X11EventOf(event)) {
        // SDL turns each X press into its key event right after this one.
        if (x->type == KeyPress) m_lastPressedKey = x->xkey.keycode;
        if (x->type == KeyRelease) std::erase(m_closingKeys, x->xkey.keycode);
    }
    if (m_pads.TakeDeviceEvent(event) || TakeFullScreenKey(event)) return std::nullopt;
    if (std::optional<Message> pad = m_pads.Translate(event)) return pad;
    if (event.type != SDL_KEYDOWN) return Translate(event);
    const unsigned key = std::exchange(m_lastPressedKey, 0u);
    const SDL_Keycode sym = event.key.keysym.sym;
    if (sym != SDLK_RETURN && sym != SDLK_KP_ENTER && sym != SDLK_ESCAPE) return Translate(event);
    // A key still held since it closed a dialog: SDL forgets it is held when the focused
    // window goes, so its repeats would reach the window below as new presses.
    if (key != 0 && std::find(m_closingKeys.begin(), m_closingKeys.end(), key) != m_closingKeys.end()) {
        return std::nullopt;
    }
    std::optional<Message> message = Translate(event);
    if (message && key != 0) {
        const Dialog* target = message->target != nullptr ? message->target : ActiveDialog();
        if (target != nullptr && target != MainDialog()) m_closingKeys.push_back(key);
    }
    return message;
}

bool SdlBackend::TakeFullScreenKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    if (event.key.keysym.sym != SDLK_F11 || (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
        return false;
    }
    // The game's picture is the main window's, from whichever window the key comes; a held
    // key switches once.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && !m_windows.empty()) {
        m_windows.front().window->ToggleFullScreen();
    }
    return true;
}

std::optional<Message> SdlBackend::WaitMessage(std::optional<std::uint32_t> timeoutMs)
{
    // The timeout is the game's time (the next timer); the wait below is real time.
    if (timeoutMs) timeoutMs = m_clock.RealMs(*timeoutMs);
    if (!timeoutMs || *timeoutMs != 0) StartPads();
    // A look at the queue (no timeout) is part of the stretch that asks.
    const StallLog::Wait wait(!timeoutMs || *timeoutMs != 0 ? &m_stalls : nullptr, false);
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        std::optional<Uint64> wait;
        if (timeoutMs) {
            const Uint64 elapsed = SDL_GetTicks64() - start;
            wait = elapsed >= *timeoutMs ? 0 : *timeoutMs - elapsed;
        }
        // A pad with a device behind it is read while the loop waits, as long as a window of
        // the game has the focus (SDL drops what pads do meanwhile); with none the wait is as
        // long as before, and costs nothing.
        m_pads.Update();
        const bool padFirst = m_pads.NeedReading() && SDL_GetKeyboardFocus() != nullptr &&
                              (!wait || Gamepads::kReadMs < *wait);
        if (padFirst) wait = Gamepads::kReadMs;

        SDL_Event event;
        int got = 0;
        if (!wait) {
            got = SDL_WaitEvent(&event);
        } else {
            got = *wait == 0 ? SDL_PollEvent(&event)
                             : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<Uint64>(*wait, INT_MAX)));
        }
        if (got == 0) {
            if (!padFirst) return std::nullopt;  // the time ran out
            continue;
        }
        if (std::optional<Message> message = Take(event)) return message;
    }
}

void SdlBackend::PlayWave(std::span<const unsigned char> wave) { m_sound->Play(wave); }

void SdlBackend::OpenDocument(const std::filesystem::path& path)
{
    // Not SDL_OpenURL: it cannot tell whether the opener exists or failed.
    static DocumentOpener opener;
    opener.Open(path);
}

}  // namespace platform::sdl
