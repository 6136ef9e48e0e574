/*
 * Puts a picture of 0x00RRGGBB pixels into a window in one of two ways, both placing it with
 * FitPicture on black. SurfacePresenter scales it into SDL's window framebuffer itself;
 * RendererPresenter uploads it to a texture and lets the renderer scale. Draw or DrawChanged
 * prepares a frame and Show then puts it on the screen. In SurfacePresenter a full Draw records
 * which framebuffer it filled, and DrawChanged relies on that record to touch only the changed
 * parts, leaving Show a list of rectangles to put.
 */
#include "platform/sdl/Presenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/sdl/NearestScaler.h"

namespace platform::sdl {
namespace {

// Black around the picture, in the four strips it leaves free.
void ClearAround(SDL_Surface* surface, const SDL_Rect& picture)
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    // Top and bottom span the full width, the sides only the picture's height, so no pixel is
    // filled twice. A 600x400 picture at (50, 50) in 700x500 gives two 700x50 strips and two of
    // 50x400.
    const SDL_Rect strips[] = {
        {0, 0, surface->w, picture.y},
        {0, bottom, surface->w, surface->h - bottom},
        {0, picture.y, picture.x, picture.h},
        {right, picture.y, surface->w - right, picture.h},
    };
    for (const SDL_Rect& strip : strips) {
        if (strip.w > 0 && strip.h > 0) SDL_FillRect(surface, &strip, black);
    }
}

// Compares without regard to case. `index` is written only on a match, so the caller's -1 (SDL
// chooses) survives a failed search.
bool IsDriverName(const char* name, int& index)
{
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && SDL_strcasecmp(info.name, name) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::Create(SDL_Window* window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return nullptr;
    std::unique_ptr<SurfacePresenter> presenter(new SurfacePresenter(window));
    // Recorded here so that OutputSize has an answer before the first Draw.
    presenter->m_outputWidth = surface->w;
    presenter->m_outputHeight = surface->h;
    return presenter;
}

void SurfacePresenter::OutputSize(int& width, int& height) const
{
    width = m_outputWidth;
    height = m_outputHeight;
}

bool SurfacePresenter::Draw(const std::uint32_t* pixels, int width, int height, int pitch)
{
    // Asked anew every frame: SDL makes a new one when the window's size in pixels changed.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr) return false;
    m_outputWidth = surface->w;
    m_outputHeight = surface->h;

    const PicturePlacement place = FitPicture(surface->w, surface->h, width, height);
    // For an output of no pixels FitPicture returns the picture's own size at (0, 0); the clamp
    // turns that into an empty rectangle, caught just below.
    const SDL_Rect picture{place.x, place.y, std::min(place.width, surface->w - place.x),
                           std::min(place.height, surface->h - place.y)};
    if (picture.w <= 0 || picture.h <= 0) return true;  // a window of no pixels shows nothing

    // Enlarged by whole pixels, or shrunk on a screen too small for the picture.
    const auto scaleInto = [&](std::uint32_t* to, int toPitch) {
        if (place.scale >= 1) {
            ScaleNearest(pixels, width, height, pitch, to, toPitch, place.scale);
        } else {
            ShrinkNearest(pixels, width, height, pitch, to, place.width, place.height, toPitch);
        }
    };
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    ClearAround(surface, picture);
    auto* origin = static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(picture.y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(picture.x) * surface->format->BytesPerPixel;
    bool ok = true;
    // The scalers count pitches in whole 32-bit pixels, so the direct path also needs a row length
    // in bytes that divides by 4.
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && picture.w == place.width && picture.h == place.height &&
        surface->pitch % 4 == 0) {
        // The usual case: the framebuffer holds our pixels as they are.
        scaleInto(reinterpret_cast<std::uint32_t*>(origin), surface->pitch / 4);
    } else {
        // Rows are packed here without padding, so the pitch is place.width pixels for the scaler
        // and four times that in bytes for SDL_ConvertPixels.
        m_staging.resize(static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height));
        scaleInto(m_staging.data(), place.width);
        ok = SDL_ConvertPixels(picture.w, picture.h, SDL_PIXELFORMAT_RGB888, m_staging.data(),
                               place.width * static_cast<int>(sizeof(std::uint32_t)), surface->format->format, origin,
                               surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_partial = false;
    // Only a picture scaled straight into the framebuffer can be drawn into again in parts.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 && picture.w == place.width &&
                        picture.h == place.height && surface->pitch % 4 == 0 && place.scale >= 1;
    // Null after a failed, converted or shrunk draw, which makes the next DrawChanged draw the
    // whole picture.
    m_drawnInto = ok && direct ? surface : nullptr;
    m_drawnWidth = width;
    m_drawnHeight = height;
    return ok;
}

bool SurfacePresenter::DrawChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                                   std::span<const PictureRect> changed)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    // A framebuffer of another size (SDL makes a new one) holds nothing of ours yet.
    if (surface == nullptr || surface != m_drawnInto || surface->w != m_outputWidth || surface->h != m_outputHeight ||
        width != m_drawnWidth || height != m_drawnHeight || changed.empty()) {
        return Draw(pixels, width, height, pitch);
    }
    // Output and picture sizes match those of the last full Draw, so this gives the same place.
    // m_drawnInto is set only for direct drawing, so the scale is at least 1 and the pixels can be
    // written as they are.
    const PicturePlacement place = FitPicture(surface->w, surface->h, width, height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                    static_cast<std::ptrdiff_t>(place.y) * surface->pitch) +
                   place.x;
    const int outPitch = surface->pitch / 4;
    m_update.clear();
    for (const PictureRect& rect : changed) {
        // Clipping keeps the reads inside the source picture and the writes inside its place in
        // the framebuffer.
        const PictureRect part = rect.ClippedTo(width, height);
        if (part.Empty()) continue;
        ScaleNearest(pixels + static_cast<std::ptrdiff_t>(part.y) * pitch + part.x, part.width, part.height, pitch,
                     origin + static_cast<std::ptrdiff_t>(part.y) * place.scale * outPitch + part.x * place.scale,
                     outPitch, place.scale);
        // Window coordinates, so the place's offset is added here, while `origin` above already
        // contains it. At scale 2 and place.x 10, a part at x 5 and 3 wide becomes x 20, 6 wide.
        m_update.push_back(SDL_Rect{place.x + part.x * place.scale, place.y + part.y * place.scale,
                                    part.width * place.scale, part.height * place.scale});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_partial = true;
    return true;
}

bool SurfacePresenter::Show()
{
    // The flag is cleared as it is read: a Show without a new DrawChanged before it puts the whole
    // surface.
    if (!std::exchange(m_partial, false)) return SDL_UpdateWindowSurface(m_window) == 0;
    if (m_update.empty()) return true;  // nothing new to put
    return SDL_UpdateWindowSurfaceRects(m_window, m_update.data(), static_cast<int>(m_update.size())) == 0;
}

bool CanPresentOn(std::uint32_t pixelFormat)
{
    // FOURCC formats are ruled out before the depth is read, as their codes hold characters, not a
    // bit count. RGB555 passes with 15 bits; RGB332 is not indexed but fails with 8.
    return pixelFormat != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(pixelFormat) &&
           !SDL_ISPIXELFORMAT_INDEXED(pixelFormat) && SDL_BITSPERPIXEL(pixelFormat) >= 15;
}

std::unique_ptr<RendererPresenter> RendererPresenter::Create(SDL_Window* window, std::string& error)
{
    std::unique_ptr<RendererPresenter> presenter(new RendererPresenter());
    int index = -1;
    Uint32 flags = 0;
    const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
    const char* acceleration = SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
    // With SDL_RENDER_DRIVER set, index stays -1 and SDL follows that variable itself. Otherwise
    // IsDriverName fills in index when it finds the name, and the body runs only for values that
    // name no driver.
    if ((driver == nullptr || *driver == '\0') && acceleration != nullptr && !IsDriverName(acceleration, index)) {
        // "1" or "true": any accelerated renderer.
        if (SDL_strcmp(acceleration, "1") == 0 || SDL_strcasecmp(acceleration, "true") == 0) {
            flags = SDL_RENDERER_ACCELERATED;
        }
    }
    // Tried with vsync first, then without. The last attempt, with any driver and no flags, is
    // made only when a driver was found by name and could not be used.
    presenter->m_renderer.reset(SDL_CreateRenderer(window, index, flags | SDL_RENDERER_PRESENTVSYNC));
    if (presenter->m_renderer == nullptr) presenter->m_renderer.reset(SDL_CreateRenderer(window, index, flags));
    if (presenter->m_renderer == nullptr && index != -1) presenter->m_renderer.reset(SDL_CreateRenderer(window, -1, 0));
    if (presenter->m_renderer == nullptr) {
        error = std::string("cannot draw into a window: ") + SDL_GetError();
        return nullptr;
    }
    return presenter;
}

bool RendererPresenter::EnsureTexture(int width, int height)
{
    // The texture is kept from frame to frame and made again only when the picture's size changes.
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

void RendererPresenter::OutputSize(int& width, int& height) const
{
    // A size of 0x0 makes FitPicture fall back to the picture's own size at (0, 0).
    if (SDL_GetRendererOutputSize(m_renderer.get(), &width, &height) != 0) width = height = 0;
}

bool RendererPresenter::Draw(const std::uint32_t* pixels, int width, int height, int pitch)
{
    if (!EnsureTexture(width, height)) return false;
    // SDL wants the pitch in bytes: 320 pixels a row become 1280.
    if (SDL_UpdateTexture(m_texture.get(), nullptr, pixels, pitch * static_cast<int>(sizeof(std::uint32_t))) != 0) {
        return false;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    const PicturePlacement place = FitPicture(outputWidth, outputHeight, width, height);
    // The renderer stretches the texture to this rectangle, so enlarging and shrinking take the
    // same path and place.scale is not needed. A 320x240 picture in 1000x700 gets scale 2: 640x480
    // at (180, 110).
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    // The back buffer's contents are not kept reliably after a present, so every frame clears and
    // copies the whole picture; DrawChanged therefore stays the base class's full draw.
    SDL_RenderClear(m_renderer.get());
    return SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, &target) == 0;
}

bool RendererPresenter::Show()
{
    // SDL_RenderPresent returns nothing, so there is no failure to report here.
    SDL_RenderPresent(m_renderer.get());
    return true;
}

}  // namespace platform::sdl
