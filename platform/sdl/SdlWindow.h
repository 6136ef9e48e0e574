// One desktop window of a dialog: shows the logical picture at the largest integer scale that
// fits, nearest-neighbour, and maps mouse points back to logical pixels.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class SdlBackend;

class SdlWindow final : public NativeWindow {
public:
    // Room left around the picture for the window manager's frame and title bar.
    static constexpr int kDecorationWidth = 16;
    static constexpr int kDecorationHeight = 64;

    // Null, with `error` set, when SDL cannot make the window or its renderer.
    static std::unique_ptr<SdlWindow> Create(SdlBackend& backend, const WindowDesc& desc, int scale, int x,
                                             int y, std::string& error);
    ~SdlWindow() override;

    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override;
    void DeviceToLogical(std::int32_t& x, std::int32_t& y) const override;

    SDL_Window* Handle() const { return m_window.get(); }
    SDL_Renderer* Renderer() const { return m_renderer.get(); }
    int Scale() const { return m_scale; }

    // The largest integer scale (at least 1) at which a picture of the logical size, with its
    // window frame, fits in a desktop area of the given size.
    static int ChooseScale(int usableWidth, int usableHeight, int logicalWidth, int logicalHeight);

    // The description's icon as an opaque ARGB surface; null when it has none or its pixel
    // count does not match its size.
    static SurfacePtr CreateIconSurface(const WindowDesc& desc);

private:
    SdlWindow(SdlBackend& backend, int scale) : m_backend(backend), m_scale(scale) {}

    // Where the picture lies in the renderer's output, in output pixels.
    SDL_Rect Placement() const;
    bool EnsureTexture(int width, int height);
    void Pace();

    SdlBackend& m_backend;
    int m_scale;
    // Declared so that they are released texture first, window last.
    WindowPtr m_window;
    RendererPtr m_renderer;
    TexturePtr m_texture;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    std::chrono::steady_clock::time_point m_lastPresent{};
};

}  // namespace platform::sdl
