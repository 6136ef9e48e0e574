#include "gfx/CGapiDisplay.h"

#include <algorithm>
#include <utility>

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
    m_window = window;
    return GD_OK;
}

std::uint32_t CGapiDisplay::GetBackBuffer(CGapiSurface* surface)
{
    if (surface == nullptr) return GDERR_INVALIDPARAMS;
    if (!IsOpen()) return GDERR_NOTOPEN;
    surface->Bind(m_buffer, m_width, m_height, m_width);
    // Drawn into directly now: the back buffer no longer holds what was recorded.
    m_haveComposed = false;
    return GD_OK;
}

void CGapiDisplay::BeginFrame(CGapiSurface& backBuffer)
{
    if (!IsOpen() || std::as_const(backBuffer).Pixels() != m_buffer.get()) return;
    m_drawing.Clear();
    m_recording = &backBuffer;
    backBuffer.RecordInto(&m_drawing);
}

// The tiles that the lists flag are those the comparison takes.
static_assert(DrawList::kTile == FrameDamage::kTile);

void CGapiDisplay::Compose()
{
    const int columns = (m_width + DrawList::kTile - 1) / DrawList::kTile;
    const int rows = (m_height + DrawList::kTile - 1) / DrawList::kTile;
    m_tiles.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    if (m_haveComposed) {
        DrawList::MarkChanged(m_composed, m_drawing, m_tiles, columns);
    } else {
        std::fill(m_tiles.begin(), m_tiles.end(), 1);
    }
    // Each band of tiles as runs of flagged ones, drawn again within each run.
    m_composedPixels = 0;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* flags = m_tiles.data() + static_cast<std::size_t>(row) * columns;
        for (int c = 0; c < columns;) {
            if (flags[c] == 0) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && flags[c] != 0) ++c;
            const Rect run{first * DrawList::kTile, row * DrawList::kTile, std::min(c * DrawList::kTile, m_width),
                           std::min((row + 1) * DrawList::kTile, m_height)};
            m_drawing.Replay(*m_recording, run);
            m_composedPixels += static_cast<std::size_t>(run.right - run.left) * (run.bottom - run.top);
        }
    }
    std::swap(m_composed, m_drawing);
    m_drawing.Clear();
    m_haveComposed = true;
}

CGapiSurface CGapiDisplay::ComposeWhole() const
{
    CGapiSurface whole;
    if (!IsOpen() || !m_haveComposed) return whole;
    whole.CreateSurface(m_width, m_height);
    m_composed.Replay(whole, Rect{0, 0, m_width, m_height});
    return whole;
}

std::uint32_t CGapiDisplay::Flip()
{
    if (!IsOpen()) return GDERR_NOTOPEN;
    const bool composed = m_recording != nullptr && m_recording->Recording();
    if (composed) Compose();
    const auto& changed = m_damage.Compare(m_buffer.get(), m_width, m_height, m_width, composed ? &m_tiles : nullptr);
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
