// One desktop window of a dialog: shows the logical picture at the largest integer scale that
// fits its size (shrunk on a screen too small for it), centred on black, nearest-neighbour, paced at the display's
// refresh, and maps mouse points back to logical pixels. The window appears with its first
// frame, never empty.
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

// How large a window shows its logical picture: `num` / `den` window pixels a logical pixel.
// A whole number wherever the picture fits at its own size; a fraction below 1 on a screen
// too small for it.
struct WindowZoom {
    int num = 1;
    int den = 1;

    // The window's length for a picture length of `logical`; at least 1.
    int Apply(int logical) const;
    bool operator<(const WindowZoom& other) const
    {
        return static_cast<long long>(num) * other.den < static_cast<long long>(other.num) * den;
    }
    bool operator==(const WindowZoom& other) const { return !(*this < other) && !(other < *this); }
};

class SdlWindow final : public NativeWindow {
public:
    // Room left around the picture for the window manager's frame and title bar.
    static constexpr int kDecorationWidth = 16;
    static constexpr int kDecorationHeight = 64;
    // The refresh assumed when the display does not say.
    static constexpr int kDefaultRefreshHz = 60;

    // Null, with `error` set, when SDL cannot make the window or any way to draw into it.
    static std::unique_ptr<SdlWindow> Create(SdlBackend& backend, const WindowDesc& desc, WindowZoom zoom, int x,
                                             int y, std::string& error);
    ~SdlWindow() override;

    // Waits until a refresh has passed since the last frame, then shows this one. The first
    // frame also shows the window.
    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override;
    // The same, putting only the parts `changed` where the window still holds the rest.
    void PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                        std::span<const PictureRect> changed) override;
    void PresentUnchanged() override;
    void DeviceToLogical(std::int32_t& x, std::int32_t& y) const override;

    SDL_Window* Handle() const { return m_window.get(); }
    // Full screen at the desktop's resolution and back, for a resizable window (the picture
    // keeps its rule: the largest whole scale that fits, centred on black). False when the
    // window is not resizable or SDL could not change it.
    bool ToggleFullScreen();
    bool IsFullScreen() const;
    WindowZoom Zoom() const { return m_zoom; }
    bool IsShown() const { return m_shown; }
    // Another client destroyed the window: nothing is drawn into it any more.
    void MarkVanished() { m_vanished = true; }
    bool Vanished() const { return m_vanished; }
    // The renderer when the picture goes through one; null on the window's framebuffer.
    SDL_Renderer* Renderer() const;
    // The time between two frames at the refresh of the display the window is on.
    std::chrono::nanoseconds FrameInterval() const;
    std::uint32_t FrameIntervalMs() const override;
    // Milliseconds until the refresh of the frame last shown is over (0: it is).
    std::uint32_t FrameRestMs() const;

    // The largest integer scale at which a picture of the logical size, with its window frame,
    // fits in a desktop area of the given size; on an area too small for scale 1 the largest
    // fraction at which it fits. An area of unknown size (0) gets scale 1.
    static WindowZoom ChooseZoom(int usableWidth, int usableHeight, int logicalWidth, int logicalHeight);

    // Whether the user asked for SDL's renderer (the values of SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION, null when unset) instead of the plain framebuffer.
    static bool RendererRequested(const char* renderDriver, const char* framebufferAcceleration);

    // The time between frames at `refreshHz`; kDefaultRefreshHz when it is not positive.
    static std::chrono::nanoseconds IntervalOf(int refreshHz);
    // When the frame after one shown at `shown` may come, its own slot having been `slot`.
    static std::chrono::steady_clock::time_point NextFrameSlot(std::chrono::steady_clock::time_point shown,
                                                               std::chrono::steady_clock::time_point slot,
                                                               std::chrono::nanoseconds interval);

    // The description's icon as an opaque ARGB surface; null when it has none or its pixel
    // count does not match its size.
    static SurfacePtr CreateIconSurface(const WindowDesc& desc);

private:
    SdlWindow(SdlBackend& backend, WindowZoom zoom) : m_backend(backend), m_zoom(zoom) {}

    // Replaces the framebuffer presenter, which failed for the reason `why`, by a renderer and
    // says so once on stderr. When no renderer can be made either, `error` says why both failed.
    bool FallBackToRenderer(const std::string& why, std::string& error);

    SdlBackend& m_backend;
    WindowZoom m_zoom;
    // Declared so that they are released presenter first, window last.
    WindowPtr m_window;
    std::unique_ptr<Presenter> m_presenter;
    bool m_onRenderer = false;
    SurfacePtr m_pendingIcon;  // set once the window shows: not on the way to the first frame
    std::function<void(WindowDesc&)> m_loadIcon;  // decoded then, when the description defers it
    bool m_shown = false;
    bool m_vanished = false;
    bool m_resizable = false;
    int m_windowedWidth = 0;  // the size to go back to from full screen
    int m_windowedHeight = 0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    std::chrono::steady_clock::time_point m_nextFrame{};
    std::chrono::nanoseconds m_interval{0};  // of the display the last frame was shown on
};

}  // namespace platform::sdl
