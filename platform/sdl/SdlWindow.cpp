#include "platform/sdl/SdlWindow.h"

#include <algorithm>

#include "platform/sdl/SdlBackend.h"

namespace platform::sdl {
namespace {

// Presents closer together than this wait for the rest, in case vsync is not honoured.
constexpr std::chrono::microseconds kMinFrameInterval{1'000'000 / 120};

std::int32_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return static_cast<std::int32_t>(q);
}

}  // namespace

int SdlWindow::ChooseScale(int usableWidth, int usableHeight, int logicalWidth, int logicalHeight)
{
    if (logicalWidth <= 0 || logicalHeight <= 0) return 1;
    const int byWidth = (usableWidth - kDecorationWidth) / logicalWidth;
    const int byHeight = (usableHeight - kDecorationHeight) / logicalHeight;
    return std::max(1, std::min(byWidth, byHeight));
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
            row[x] = 0xFF000000u | (desc.iconPixels[static_cast<std::size_t>(y) * w + x] & 0x00FFFFFFu);
        }
    }
    return surface;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(SdlBackend& backend, const WindowDesc& desc, int scale, int x, int y,
                                             std::string& error)
{
    std::unique_ptr<SdlWindow> window(new SdlWindow(backend, std::max(scale, 1)));
    const int width = std::max(desc.logicalWidth, 1);
    const int height = std::max(desc.logicalHeight, 1);

    // Hidden until it can draw, so the desktop never shows an empty frame. Not resizable:
    // the picture only ever changes by whole scale steps.
    window->m_window.reset(SDL_CreateWindow(desc.title.c_str(), x, y, width * window->m_scale,
                                            height * window->m_scale,
                                            SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window->m_window == nullptr) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    if (SurfacePtr icon = CreateIconSurface(desc)) SDL_SetWindowIcon(window->m_window.get(), icon.get());

    window->m_renderer.reset(SDL_CreateRenderer(window->m_window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (window->m_renderer == nullptr) window->m_renderer.reset(SDL_CreateRenderer(window->m_window.get(), -1, 0));
    if (window->m_renderer == nullptr) {
        error = std::string("cannot draw into a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!window->EnsureTexture(width, height)) {
        error = std::string("cannot create the window's picture: ") + SDL_GetError();
        return nullptr;
    }
    // Black until the dialog's first paint.
    SDL_SetRenderDrawColor(window->m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(window->m_renderer.get());
    SDL_RenderPresent(window->m_renderer.get());
    SDL_ShowWindow(window->m_window.get());
    return window;
}

SdlWindow::~SdlWindow()
{
    if (m_window != nullptr) m_backend.ForgetWindow(this);
}

bool SdlWindow::EnsureTexture(int width, int height)
{
    if (m_texture != nullptr && width == m_textureWidth && height == m_textureHeight) return true;
    // The pixels are 0x00RRGGBB: XRGB, so the unused top byte never makes them transparent.
    m_texture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                      height));
    if (m_texture == nullptr) {
        m_textureWidth = m_textureHeight = 0;
        return false;
    }
    SDL_SetTextureScaleMode(m_texture.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(m_texture.get(), SDL_BLENDMODE_NONE);
    m_textureWidth = width;
    m_textureHeight = height;
    return true;
}

SDL_Rect SdlWindow::Placement() const
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer.get(), &outputWidth, &outputHeight) != 0 || m_textureWidth == 0 ||
        m_textureHeight == 0) {
        return SDL_Rect{0, 0, m_textureWidth, m_textureHeight};
    }
    const int scale = std::max(1, std::min(outputWidth / m_textureWidth, outputHeight / m_textureHeight));
    const int w = m_textureWidth * scale;
    const int h = m_textureHeight * scale;
    return SDL_Rect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

void SdlWindow::Pace()
{
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - m_lastPresent;
    if (since < kMinFrameInterval) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(kMinFrameInterval - since);
        SDL_Delay(static_cast<Uint32>(rest.count()));
    }
}

void SdlWindow::Present(const std::uint32_t* pixels, int width, int height, int pitch)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
    if (!EnsureTexture(width, height)) return;
    SDL_UpdateTexture(m_texture.get(), nullptr, pixels, pitch * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(m_renderer.get());
    const SDL_Rect target = Placement();
    SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, &target);
    Pace();
    SDL_RenderPresent(m_renderer.get());
    m_lastPresent = std::chrono::steady_clock::now();
}

void SdlWindow::DeviceToLogical(std::int32_t& x, std::int32_t& y) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(m_window.get(), &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(m_renderer.get(), &outputWidth, &outputHeight) != 0 || windowWidth <= 0 ||
        windowHeight <= 0) {
        outputWidth = windowWidth = 1;
        outputHeight = windowHeight = 1;
    }
    // Mouse points come in window points; on a HiDPI desktop an output pixel is smaller.
    const std::int64_t px = FloorDiv(static_cast<std::int64_t>(x) * outputWidth, windowWidth);
    const std::int64_t py = FloorDiv(static_cast<std::int64_t>(y) * outputHeight, windowHeight);
    const SDL_Rect placement = Placement();
    const int scale = m_textureWidth > 0 ? std::max(1, placement.w / m_textureWidth) : 1;
    x = FloorDiv(px - placement.x, scale);
    y = FloorDiv(py - placement.y, scale);
}

}  // namespace platform::sdl
