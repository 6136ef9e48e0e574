// One desktop window of a dialog: shows the logical picture at the largest integer scale that
// fits, nearest-neighbour, paced at the display's refresh, and maps mouse points back to
// logical pixels. The window appears with its first frame, never empty.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class SdlBackend;

class SdlWindow final : public NativeWindow {
public:
    // Room left around the picture for the window manager's frame and title bar.
    static constexpr int kDecorationWidth = 16;
    static constexpr int kDecorationHeight = 64;
    // The refresh assumed when the display does not say.
    static constexpr int kDefaultRefreshHz = 60;

    // Null, with `error` set, when SDL cannot make the window or any way to draw into it.
    static std::unique_ptr<SdlWindow> Create(SdlBackend& backend, const WindowDesc& desc, int scale, int x,
                                             int y, std::string& error);
    ~SdlWindow() override;

    // Waits until a refresh has passed since the last frame, then shows this one. The first
    // frame also shows the window.
    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override;
    void DeviceToLogical(std::int32_t& x, std::int32_t& y) const override;

    SDL_Window* Handle() const { return m_window.get(); }
    int Scale() const { return m_scale; }
    bool IsShown() const { return m_shown; }
    // Another client destroyed the window: nothing is drawn into it any more.
    void MarkVanished() { m_vanished = true; }
    bool Vanished() const { return m_vanished; }
    // The renderer when the picture goes through one; null on the window's framebuffer.
    SDL_Renderer* Renderer() const;
    // The time between two frames at the refresh of the display the window is on.
    std::chrono::nanoseconds FrameInterval() const;

    // The largest integer scale (at least 1) at which a picture of the logical size, with its
    // window frame, fits in a desktop area of the given size.
    static int ChooseScale(int usableWidth, int usableHeight, int logicalWidth, int logicalHeight);

    // Whether the user asked for SDL's renderer (the values of SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION, null when unset) instead of the plain framebuffer.
    static bool RendererRequested(const char* renderDriver, const char* framebufferAcceleration);

    // The time between frames at `refreshHz`; kDefaultRefreshHz when it is not positive.
    static std::chrono::nanoseconds IntervalOf(int refreshHz);

    // The description's icon as an opaque ARGB surface; null when it has none or its pixel
    // count does not match its size.
    static SurfacePtr CreateIconSurface(const WindowDesc& desc);

private:
    SdlWindow(SdlBackend& backend, int scale) : m_backend(backend), m_scale(scale) {}

    // Replaces the framebuffer presenter by a renderer, saying so once on stderr.
    bool FallBackToRenderer(const char* why);
    void Pace();

    SdlBackend& m_backend;
    int m_scale;
    // Declared so that they are released presenter first, window last.
    WindowPtr m_window;
    std::unique_ptr<Presenter> m_presenter;
    bool m_onRenderer = false;
    SurfacePtr m_pendingIcon;  // set once the window shows: not on the way to the first frame
    std::function<void(WindowDesc&)> m_loadIcon;  // decoded then, when the description defers it
    bool m_shown = false;
    bool m_vanished = false;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    std::chrono::steady_clock::time_point m_nextFrame{};
};

}  // namespace platform::sdl
