// How a window's picture reaches the screen: by default our own integer scaler writes it into
// the window's framebuffer (SDL's window surface: plain memory, no GPU stack); an SDL renderer
// serves when the user asks for one or the window has no framebuffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

class Presenter {
public:
    virtual ~Presenter() = default;

    // Puts `width` x `height` pixels of 0x00RRGGBB (`pitch` pixels a row) into the window's
    // next picture, at the largest integer scale that fits its current size (shrunk when it
    // is smaller than the picture), centred on black. False when the window cannot take it
    // this way.
    virtual bool Draw(const std::uint32_t* pixels, int width, int height, int pitch) = 0;
    // The same, when only the rectangles `changed` of the picture differ from the one drawn
    // last. By default the whole picture is drawn.
    virtual bool DrawChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                             std::span<const PictureRect> /*changed*/)
    {
        return Draw(pixels, width, height, pitch);
    }
    // Shows what Draw put there. False when that failed.
    virtual bool Show() = 0;
    // The output in pixels, as of the last Draw (before it: as it is now).
    virtual void OutputSize(int& width, int& height) const = 0;
};

// Whether a display whose pixels have SDL's format `pixelFormat` can show our pictures: a
// direct-colour format of 15 bits a pixel or more. Palettes (an 8-bit display) and formats
// SDL does not know cannot.
bool CanPresentOn(std::uint32_t pixelFormat);

// Our scaler into SDL's window surface.
class SurfacePresenter final : public Presenter {
public:
    // Null when SDL cannot give the window a framebuffer.
    static std::unique_ptr<SurfacePresenter> Create(SDL_Window* window);

    bool Draw(const std::uint32_t* pixels, int width, int height, int pitch) override;
    // Scales only the changed parts into the framebuffer, which keeps the rest, and Show
    // then puts only those; the whole picture when the framebuffer is new or not our format.
    bool DrawChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                     std::span<const PictureRect> changed) override;
    bool Show() override;
    void OutputSize(int& width, int& height) const override;

private:
    explicit SurfacePresenter(SDL_Window* window) : m_window(window) {}

    SDL_Window* m_window;  // not owned
    // The framebuffer the whole picture went into last, and the parts of it to put.
    const SDL_Surface* m_drawnInto = nullptr;
    int m_drawnWidth = 0;
    int m_drawnHeight = 0;
    std::vector<SDL_Rect> m_update;
    bool m_partial = false;  // Show puts m_update only
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    // The scaled picture, for a framebuffer of another pixel format or smaller than it.
    std::vector<std::uint32_t> m_staging;
};

// SDL's renderer with a streaming texture, scaled nearest by the renderer.
class RendererPresenter final : public Presenter {
public:
    // Null, with `error` set, when no renderer can be made for the window. A driver named by
    // SDL_RENDER_DRIVER, or by SDL_FRAMEBUFFER_ACCELERATION, is the one SDL makes.
    static std::unique_ptr<RendererPresenter> Create(SDL_Window* window, std::string& error);

    bool Draw(const std::uint32_t* pixels, int width, int height, int pitch) override;
    bool Show() override;
    void OutputSize(int& width, int& height) const override;

    SDL_Renderer* Renderer() const { return m_renderer.get(); }

private:
    RendererPresenter() = default;
    bool EnsureTexture(int width, int height);

    // Declared so that the texture goes before its renderer.
    RendererPtr m_renderer;
    TexturePtr m_texture;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
};

}  // namespace platform::sdl
