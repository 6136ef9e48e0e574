// The desktop backend on SDL2: a real window for every dialog, SDL's clock and events, sound
// on SDL's own audio, documents opened with the desktop's default application, SIGUSR1 from
// outside turned into the restart command (those that come faster than the game takes them
// fold into one), SIGHUP ending the game as SIGTERM and SIGINT do, and a window that another
// X client destroys closing as by its close box.
//
// How the game's main uses it:
//
//     std::string error;
//     std::unique_ptr<platform::sdl::SdlBackend> backend = platform::sdl::SdlBackend::Create(error);
//     if (!backend) {
//         std::fprintf(stderr, "corvalen: %s\n", error.c_str());   // e.g. no display
//         return 1;
//     }
//     platform::SetBackend(backend.get());
//     ... run the main dialog (DoModal) ...
//     platform::SetBackend(nullptr);   // every dialog window is gone by now
//
// Create must come first in main, before any other thread starts: it blocks SIGUSR1 for the
// whole process. Only one SdlBackend exists at a time, and it must outlive every window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/sdl/GameClock.h"
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/StallLog.h"

union SDL_Event;

namespace platform::sdl {

class SdlSound;
class SdlWindow;
class SignalWatcher;

class SdlBackend final : public Backend {
public:
    // Starts SDL's video (sound starts with the first sound played). Returns null, with one
    // line in `error` saying what is missing and how to run the game, when there is no display.
    static std::unique_ptr<SdlBackend> Create(std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::uint32_t FrameRest(std::uint32_t now) override;
    bool CloseWaiting() override { return Ending(); }
    std::unique_ptr<NativeWindow> CreateWindow(const WindowDesc& desc, Dialog& dialog) override;
    std::optional<Message> WaitMessage(std::optional<std::uint32_t> timeoutMs) override;
    void PlayWave(std::span<const unsigned char> wave) override;
    void OpenDocument(const std::filesystem::path& path) override;

    SdlSound& Sound() { return *m_sound; }
    // The clock behind TickCount, Sleep and the timeouts of WaitMessage.
    const GameClock& Clock() const { return m_clock; }

    // Whether SDL's video driver `driver` shows windows to the player. SDL falls back to
    // drivers that show nothing (offscreen, dummy) when it finds no display; those count only
    // when `requested` (SDL_VIDEODRIVER, a comma-separated list, may be null) names them.
    static bool ShowsWindows(const char* driver, const char* requested);

    // The message an SDL event means for the dialogs, or nothing when it means none.
    std::optional<Message> Translate(const SDL_Event& event) const;

    // What WaitMessage makes of the events in the order they come: the Translate of those
    // that mean something, except for the presses of a key that closed a dialog above the
    // main window (Enter, Escape) and their repeats, which go nowhere until the key is
    // released (on X11, where the key's own events show that).
    std::optional<Message> Take(const SDL_Event& event);

    // Started by the first wait, or here for whoever asks first.
    Gamepads& Pads()
    {
        StartPads();
        return m_pads;
    }

    // F11: the main window to full screen and back. True when the event was that key.
    bool TakeFullScreenKey(const SDL_Event& event);

    // The SDL event type that stands for the outside restart command.
    std::uint32_t RestartEventType() const { return m_restartEvent; }

    // Called by a window as it goes.
    void ForgetWindow(const SdlWindow* window);

    // Whether the player or the session has asked the game to end (the main window's close
    // box, a quit such as SIGTERM, the main window destroyed) while something still moves.
    // From then on nothing is shown any more; the events stay queued for the loop.
    bool Ending();
    // What Ending last found, without looking again.
    bool EndingSeen() const { return m_ending; }

private:
    struct SdlLibrary {
        ~SdlLibrary();
    };
    struct OpenWindow {
        std::uint32_t id;
        Dialog* dialog;
        SdlWindow* window;
        unsigned long xWindow = 0;  // its X11 window, 0 on other video drivers
    };

    SdlBackend();
    Dialog* DialogOfWindow(std::uint32_t windowId) const;
    const OpenWindow* OpenWindowOfX(unsigned long xWindow) const;
    Dialog* MainDialog() const;
    // The gamepad subsystem costs a few milliseconds of device scanning that the first
    // frame does not need: it starts as the loop first waits, once that frame is out.
    void StartPads();
    void UpdateTextInput() const;
    // Sees every event as SDL queues it: marks a window that another client destroyed at once,
    // so that nothing is drawn into it any more while the handler that runs goes on.
    static int WatchEvent(void* backend, SDL_Event* event);
    // A quit, or the main window's close box.
    bool IsMainClose(const SDL_Event& event) const;

    SdlLibrary m_library;  // first member: SDL is shut down after everything else
    GameClock m_clock;
    StallLog m_stalls = StallLog::FromEnvironment();
    std::uint32_t m_restartEvent = 0;
    std::unique_ptr<SdlSound> m_sound;
    Gamepads m_pads;
    bool m_padsAsked = false;
    std::vector<OpenWindow> m_windows;  // in the order they were made: the first is the main one
    std::unique_ptr<SignalWatcher> m_signals;
    bool m_ending = false;
    bool m_mainVanished = false;  // another client destroyed the main window
    // A restart event waits in SDL's queue: the signals that come meanwhile are one with it.
    std::atomic<bool> m_restartQueued{false};
    // Quits and closes of the main window in SDL's queue, counted by the watch as they come
    // (from any thread) and by Take as they go.
    std::atomic<int> m_closesQueued{0};
    // X11 keycodes: the key of the last press SDL saw, and the keys held since they closed
    // a dialog, whose presses and repeats are dropped until they are released.
    unsigned m_lastPressedKey = 0;
    std::vector<unsigned> m_closingKeys;
};

}  // namespace platform::sdl
