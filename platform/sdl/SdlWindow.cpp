#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/NearestScaler.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/ThreadPresenter.h"

namespace platform::sdl {
namespace {

std::int32_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return static_cast<std::int32_t>(q);
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

int WindowZoom::Apply(int logical) const
{
    if (den <= 0) return std::max(1, logical);
    return std::max(1, static_cast<int>(static_cast<long long>(logical) * num / den));
}

WindowZoom SdlWindow::ChooseZoom(int usableWidth, int usableHeight, int logicalWidth, int logicalHeight)
{
    if (logicalWidth <= 0 || logicalHeight <= 0 || usableWidth <= 0 || usableHeight <= 0) return {};
    const int roomWidth = std::max(1, usableWidth - kDecorationWidth);
    const int roomHeight = std::max(1, usableHeight - kDecorationHeight);
    const int whole = std::min(roomWidth / logicalWidth, roomHeight / logicalHeight);
    if (whole >= 1) return WindowZoom{whole, 1};
    // Too small for the picture at its own size: the side with the least room decides.
    if (static_cast<long long>(roomWidth) * logicalHeight <= static_cast<long long>(roomHeight) * logicalWidth) {
        return WindowZoom{roomWidth, logicalWidth};
    }
    return WindowZoom{roomHeight, logicalHeight};
}

bool SdlWindow::RendererRequested(const char* renderDriver, const char* framebufferAcceleration)
{
    if (IsSet(renderDriver)) return true;
    if (!IsSet(framebufferAcceleration)) return false;
    // SDL's own words for "no acceleration" mean the framebuffer, our default anyway.
    return !(SDL_strcmp(framebufferAcceleration, "0") == 0 || SDL_strcasecmp(framebufferAcceleration, "false") == 0 ||
             SDL_strcasecmp(framebufferAcceleration, "software") == 0);
}

std::chrono::nanoseconds SdlWindow::IntervalOf(int refreshHz)
{
    if (refreshHz <= 0) refreshHz = kDefaultRefreshHz;
    return std::chrono::nanoseconds(1'000'000'000 / refreshHz);
}

SurfacePtr SdlWindow::CreateIconSurface(const WindowDesc& desc)
{
    const int w = desc.iconWidth;
    const int h = desc.iconHeight;
    if (w <= 0 || h <= 0 || desc.iconPixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface == nullptr) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const std::uint32_t a = desc.iconAlpha.size() == desc.iconPixels.size() ? desc.iconAlpha[i] : 0xFFu;
            row[x] = (a << 24) | (desc.iconPixels[i] & 0x00FFFFFFu);
        }
    }
    return surface;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(SdlBackend& backend, const WindowDesc& desc, WindowZoom zoom, int x,
                                             int y, std::string& error)
{
    if (zoom.num <= 0 || zoom.den <= 0) zoom = WindowZoom{};
    std::unique_ptr<SdlWindow> window(new SdlWindow(backend, zoom));
    const int width = std::max(desc.logicalWidth, 1);
    const int height = std::max(desc.logicalHeight, 1);
    window->m_pictureWidth = width;
    window->m_pictureHeight = height;

    // Hidden until its first frame is drawn, so the desktop never shows an empty window. A
    // resizable one may take any size from the picture's own up: the picture grows by whole
    // scale steps inside it, the rest black.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window->m_window.reset(SDL_CreateWindow(desc.title.c_str(), x, y, zoom.Apply(width), zoom.Apply(height), flags));
    if (window->m_window == nullptr) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    window->m_resizable = desc.resizable;
    // On a screen too small for the picture the window starts shrunk, and may stay so.
    if (desc.resizable) {
        SDL_SetWindowMinimumSize(window->m_window.get(), std::min(zoom.Apply(width), width),
                                 std::min(zoom.Apply(height), height));
    }
    window->m_pendingIcon = CreateIconSurface(desc);
    window->m_loadIcon = desc.loadIcon;

    if (RendererRequested(SDL_getenv("SDL_RENDER_DRIVER"), SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))) {
        window->m_presenter = RendererPresenter::Create(window->m_window.get(), error);
        window->m_onRenderer = true;
        if (window->m_presenter == nullptr) return nullptr;
    } else {
        window->m_presenter = SurfacePresenter::Create(window->m_window.get());
        if (window->m_presenter == nullptr && !window->FallBackToRenderer(SDL_GetError(), error)) return nullptr;
        // The first frames still go straight into the framebuffer, until the thread is ready.
        if (!window->m_onRenderer && ThreadPresenter::Wanted(SDL_getenv("CORVALEN_PRESENT_THREAD"))) {
            window->m_presenter = ThreadPresenter::Wrap(window->m_window.get(), std::move(window->m_presenter));
        }
    }
    return window;
}

SdlWindow::~SdlWindow()
{
    if (m_window != nullptr) m_backend.ForgetWindow(this);
}

bool SdlWindow::IsFullScreen() const
{
    return (SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlWindow::ToggleFullScreen()
{
    if (!m_resizable) return false;
    if (!IsFullScreen()) {
        SDL_GetWindowSize(m_window.get(), &m_windowedWidth, &m_windowedHeight);
        // The desktop's own resolution: no change of video mode, so leaving costs nothing either.
        return SDL_SetWindowFullscreen(m_window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    if (SDL_SetWindowFullscreen(m_window.get(), 0) != 0) return false;
    // Back at the size it had, on every video driver (not all of them remember it).
    if (m_windowedWidth > 0 && m_windowedHeight > 0) {
        SDL_SetWindowSize(m_window.get(), m_windowedWidth, m_windowedHeight);
    }
    return true;
}

SDL_Renderer* SdlWindow::Renderer() const
{
    return m_onRenderer && m_presenter ? static_cast<const RendererPresenter&>(*m_presenter).Renderer() : nullptr;
}

bool SdlWindow::FallBackToRenderer(const std::string& why, std::string& error)
{
    const std::string reason = why.empty() ? "no reason given" : why;
    m_presenter.reset();
    std::string rendererError;
    m_presenter = RendererPresenter::Create(m_window.get(), rendererError);
    m_onRenderer = true;
    if (m_presenter == nullptr) {
        // One line for both: the fallback that failed is not announced as taken.
        error = "cannot draw into a window: it has no framebuffer (" + reason + ") and no renderer (" + SDL_GetError() +
                ")";
        return false;
    }
    std::fprintf(stderr, "corvalen: the window has no framebuffer (%s); drawing through SDL's renderer\n",
                 reason.c_str());
    return true;
}

std::chrono::nanoseconds SdlWindow::FrameInterval() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window.get());
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) mode.refresh_rate = 0;
    return IntervalOf(mode.refresh_rate);
}

std::chrono::steady_clock::time_point SdlWindow::NextFrameSlot(std::chrono::steady_clock::time_point shown,
                                                               std::chrono::steady_clock::time_point slot,
                                                               std::chrono::nanoseconds interval)
{
    // A frame a little after its slot (the loop wakes in whole milliseconds) keeps the cadence;
    // one drawn within the refresh of the last, or after a whole refresh missed, starts it anew.
    const bool onCadence = shown >= slot && shown - slot < interval;
    return (onCadence ? slot : shown) + interval;
}

std::uint32_t SdlWindow::FrameIntervalMs() const
{
    // As the last frame found it: asked once a frame, not again for every step.
    const auto interval = m_interval.count() > 0 ? m_interval : FrameInterval();
    const auto realMs = std::chrono::duration_cast<std::chrono::milliseconds>(interval).count();
    // In the game's milliseconds, which a test may run faster than real ones.
    return static_cast<std::uint32_t>(m_backend.Clock().GameMs(static_cast<std::uint64_t>(realMs)));
}

std::uint32_t SdlWindow::FrameRestMs() const
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_nextFrame) return 0;
    // Rounded up: a loop that waits this long finds the refresh over.
    return static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(m_nextFrame - now).count());
}

void SdlWindow::Present(const std::uint32_t* pixels, int width, int height, int pitch)
{
    PresentChanged(pixels, width, height, pitch, {});
}

void SdlWindow::PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                               std::span<const PictureRect> changed)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width || m_presenter == nullptr) return;
    // Once the loop has seen that the game ends, nothing is shown any more.
    if (m_vanished || m_backend.EndingSeen()) return;
    m_pictureWidth = width;
    m_pictureHeight = height;
    std::string error;
    // Only a window that has shown a picture of this size keeps the rest of it.
    bool drawn = m_shown && !changed.empty() ? m_presenter->DrawChanged(pixels, width, height, pitch, changed)
                                             : m_presenter->Draw(pixels, width, height, pitch);
    if (!drawn && !m_onRenderer) {
        if (FallBackToRenderer(SDL_GetError(), error)) {
            drawn = m_presenter->Draw(pixels, width, height, pitch);
        } else {
            std::fprintf(stderr, "corvalen: %s\n", error.c_str());
        }
    }
    if (!drawn) return;
    // The loop takes nothing that may draw before this frame's refresh is over.
    m_interval = FrameInterval();
    m_nextFrame = NextFrameSlot(std::chrono::steady_clock::now(), m_nextFrame, m_interval);
    if (!m_shown) {
        // The picture is ready: the window maps and gets it at once, with no empty frame between.
        SDL_ShowWindow(m_window.get());
        m_shown = true;
    }
    if (!m_presenter->Show() && !m_onRenderer) {
        if (!FallBackToRenderer(SDL_GetError(), error)) {
            std::fprintf(stderr, "corvalen: %s\n", error.c_str());
        } else if (m_presenter->Draw(pixels, width, height, pitch)) {
            m_presenter->Show();
        }
    }
    if (m_loadIcon) {
        WindowDesc icon;
        m_loadIcon(icon);
        m_loadIcon = nullptr;
        m_pendingIcon = CreateIconSurface(icon);
    }
    if (m_pendingIcon != nullptr) {
        SDL_SetWindowIcon(m_window.get(), m_pendingIcon.get());
        m_pendingIcon.reset();
    }
}

void SdlWindow::PresentUnchanged()
{
    if (!m_shown || m_vanished || m_backend.EndingSeen()) return;
    m_nextFrame = NextFrameSlot(std::chrono::steady_clock::now(), m_nextFrame, m_interval);
}

void SdlWindow::DeviceToLogical(std::int32_t& x, std::int32_t& y) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(m_window.get(), &windowWidth, &windowHeight);
    m_presenter->OutputSize(outputWidth, outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        outputWidth = windowWidth = 1;
        outputHeight = windowHeight = 1;
    }
    // Mouse points come in window points; on a HiDPI desktop an output pixel is smaller.
    const std::int64_t px = FloorDiv(static_cast<std::int64_t>(x) * outputWidth, windowWidth);
    const std::int64_t py = FloorDiv(static_cast<std::int64_t>(y) * outputHeight, windowHeight);
    const PicturePlacement place = FitPicture(outputWidth, outputHeight, m_pictureWidth, m_pictureHeight);
    if (place.scale >= 1) {
        x = FloorDiv(px - place.x, place.scale);
        y = FloorDiv(py - place.y, place.scale);
    } else {
        // The pixel that the shrunk picture shows there.
        x = SourcePixel(static_cast<int>(px - place.x), m_pictureWidth, place.width);
        y = SourcePixel(static_cast<int>(py - place.y), m_pictureHeight, place.height);
    }
}

}  // namespace platform::sdl
