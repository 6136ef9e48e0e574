// Frames put into an X window from a thread of their own: the loop only leaves each finished
// picture in a mailbox, and the thread scales it into a shared-memory image and waits for the
// X server on a connection of its own, so no round trip to the server ever holds the loop up.
// Until that thread is ready (the first frames), and for good once it fails, another presenter
// draws them as before.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

#include "platform/sdl/FrameMailbox.h"
#include "platform/sdl/Presenter.h"

namespace platform::sdl {

class ThreadPresenter final : public Presenter {
public:
    // Whether frames go through the thread, by the value of CORVALEN_PRESENT_THREAD: "0" off,
    // any other value on; unset or empty, the built-in default (on).
    static bool Wanted(const char* setting);

    // `fallback` itself when the window is not on SDL's x11 driver or Xlib's shared-memory
    // calls are not loaded; otherwise a presenter that starts the thread and draws through
    // `fallback` until the thread is ready.
    static std::unique_ptr<Presenter> Wrap(SDL_Window* window, std::unique_ptr<Presenter> fallback);
    ~ThreadPresenter() override;
    ThreadPresenter(const ThreadPresenter&) = delete;
    ThreadPresenter& operator=(const ThreadPresenter&) = delete;

    bool Draw(const std::uint32_t* pixels, int width, int height, int pitch) override;
    bool DrawChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                     std::span<const PictureRect> changed) override;
    bool Show() override;
    void OutputSize(int& width, int& height) const override;

    enum class State { Starting, Ready, Failed };
    State CurrentState() const { return m_state.load(); }
    // Pictures the thread has put and the server has taken.
    std::uint64_t FramesPut() const { return m_framesPut.load(); }

    struct Xlib;  // the Xlib and MIT-SHM calls, as the loaded libraries have them

private:
    ThreadPresenter(SDL_Window* window, std::unique_ptr<Presenter> fallback, std::unique_ptr<Xlib> xlib);
    void Run();
    bool Post(const std::uint32_t* pixels, int width, int height, int pitch, std::span<const PictureRect> changed);

    SDL_Window* m_window;  // not owned
    std::unique_ptr<Presenter> m_fallback;
    std::unique_ptr<Xlib> m_xlib;
    FrameMailbox m_mailbox;
    std::atomic<State> m_state{State::Starting};
    std::atomic<std::uint64_t> m_framesPut{0};
    bool m_onThread = false;     // the window's picture comes from the thread
    bool m_drewOnThread = false; // the last Draw went to the mailbox
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    std::thread m_thread;  // last: started once the rest is in place
};

}  // namespace platform::sdl
