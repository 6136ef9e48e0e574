/*
 * Hands pictures from a posting thread to a taking one through a single buffer under one mutex.
 * Post copies the changed parts into the buffer and lists them; Take sleeps until something is
 * pending, copies the listed parts or everything, and resets the list and flags. A new picture
 * size, a new output size or RequestWhole sets the whole flag, which overrides the list until the
 * next Take.
 */
#include "platform/sdl/FrameMailbox.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {
namespace {

bool Contains(const PictureRect& outer, const PictureRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// For example, {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
PictureRect Around(const PictureRect& a, const PictureRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PictureRect{left, top, right - left, bottom - top};
}

// The rectangle has the same place in both pictures and must lie inside both; pitches count
// pixels, not bytes.
void CopyRows(const std::uint32_t* from, int fromPitch, std::uint32_t* to, int toPitch, const PictureRect& rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toPitch + rect.x,
                    from + static_cast<std::ptrdiff_t>(y) * fromPitch + rect.x,
                    static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t));
    }
}

}  // namespace

// Needs the mutex held. No listed rectangle lies inside another, though they may partly overlap;
// the 33rd folds the list into one.
void FrameMailbox::AddRect(const PictureRect& rect)
{
    for (const PictureRect& kept : m_changed) {
        if (Contains(kept, rect)) return;
    }
    std::erase_if(m_changed, [&](const PictureRect& kept) { return Contains(rect, kept); });
    m_changed.push_back(rect);
    if (m_changed.size() > kMaxRects) {
        PictureRect all = m_changed.front();
        for (const PictureRect& kept : m_changed) all = Around(all, kept);
        m_changed.assign(1, all);
    }
}

void FrameMailbox::Post(const std::uint32_t* pixels, int width, int height, int pitch,
                        std::span<const PictureRect> changed, int outputWidth, int outputHeight)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
    {
        const std::lock_guard lock(m_mutex);
        if (width != m_width || height != m_height) {
            m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            m_width = width;
            m_height = height;
            m_whole = true;
        }
        if (outputWidth != m_outputWidth || outputHeight != m_outputHeight) {
            m_outputWidth = outputWidth;
            m_outputHeight = outputHeight;
            m_whole = true;
        }
        // Once the whole flag is set, later posts also copy everything until a Take clears it, and
        // the list stays empty.
        if (changed.empty() || m_whole) {
            CopyRows(pixels, pitch, m_pixels.data(), width, PictureRect{0, 0, width, height});
            m_whole = true;
            m_changed.clear();
        } else {
            // Whatever is clipped away or empty changes nothing.
            bool any = false;
            for (const PictureRect& rect : changed) {
                const PictureRect clipped = rect.ClippedTo(width, height);
                if (clipped.Empty()) continue;
                CopyRows(pixels, pitch, m_pixels.data(), width, clipped);
                AddRect(clipped);
                any = true;
            }
            if (!any && !m_pending) return;  // nothing new to put
        }
        m_pending = true;
    }
    m_ready.notify_one();
}

void FrameMailbox::RequestWhole()
{
    {
        const std::lock_guard lock(m_mutex);
        m_whole = true;
        m_changed.clear();
        // Only a picture already left can be put again.
        if (m_width > 0) m_pending = true;
    }
    m_ready.notify_one();
}

bool FrameMailbox::Take(Frame& frame)
{
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return m_pending || m_stopped; });
    // Stop wins over a pending picture, which is then never taken.
    if (m_stopped) return false;
    // The size check catches a fresh frame, whose pixels could not hold the parts. A frame of the
    // right size must still be the one from the last take, because only the listed parts are
    // written over it.
    const bool whole = m_whole || frame.width != m_width || frame.height != m_height;
    if (whole) {
        frame.pixels = m_pixels;
        frame.changed.clear();
    } else {
        for (const PictureRect& rect : m_changed) CopyRows(m_pixels.data(), m_width, frame.pixels.data(), m_width, rect);
        frame.changed = m_changed;
    }
    frame.width = m_width;
    frame.height = m_height;
    frame.outputWidth = m_outputWidth;
    frame.outputHeight = m_outputHeight;
    frame.whole = whole;
    m_whole = false;
    m_pending = false;
    m_changed.clear();
    return true;
}

void FrameMailbox::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    // Every sleeping Take must wake, and since the flag is never cleared, later ones return at
    // once.
    m_ready.notify_all();
}

bool FrameMailbox::Pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

}  // namespace platform::sdl
