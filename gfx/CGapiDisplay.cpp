/*
 * Owns the back buffer, lends it to a surface for drawing, and on Flip compares it with the
 * picture kept from before to choose how much the window is given. OpenDisplay must succeed first;
 * until then the other calls fail with an error code.
 */
#include "gfx/CGapiDisplay.h"

#include <algorithm>

#include "platform/Backend.h"

std::uint32_t CGapiDisplay::OpenDisplay(platform::NativeWindow* window, std::uint32_t /*flags*/, int width,
                                        int height)
{
    if (IsOpen()) return GDERR_ALREADYOPEN;
    if (window == nullptr || width <= 0 || height <= 0 || width > CGapiSurface::kMaxDimension ||
        height > CGapiSurface::kMaxDimension) {
        return GDERR_INVALIDPARAMS;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Zeroed: a black first frame. (Not make_shared: the web build's libc++ has no array form.)
    m_buffer = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[count]());
    m_width = width;
    m_height = height;
    // Set last, because IsOpen tests this pointer: a rejected size or a failed allocation leaves
    // the display closed, and opening can be tried again.
    m_window = window;
    return GD_OK;
}

std::uint32_t CGapiDisplay::GetBackBuffer(CGapiSurface* surface)
{
    if (surface == nullptr) return GDERR_INVALIDPARAMS;
    if (!IsOpen()) return GDERR_NOTOPEN;
    // Bind clears the surface first, so its former pixels and colour key are lost. The pitch
    // equals the width, as the rows lie back to back.
    surface->Bind(m_buffer, m_width, m_height, m_width);
    return GD_OK;
}

std::uint32_t CGapiDisplay::Flip()
{
    if (!IsOpen()) return GDERR_NOTOPEN;
    const auto& changed = m_damage.Compare(m_buffer.get(), m_width, m_height, m_width);
    if (changed.empty()) {
        m_window->PresentUnchanged();  // the window shows this picture already
        return GD_OK;
    }
    if (m_damage.WasWhole()) {
        m_window->Present(m_buffer.get(), m_width, m_height, m_width);
    } else {
        m_window->PresentChanged(m_buffer.get(), m_width, m_height, m_width, changed);
    }
    return GD_OK;
}

std::uint32_t CGapiDisplay::DeviceToLogical(Point* point) const
{
    if (point == nullptr) return GDERR_INVALIDPARAMS;
    if (!IsOpen()) return GDERR_NOTOPEN;
    m_window->DeviceToLogical(point->x, point->y);
    return GD_OK;
}
