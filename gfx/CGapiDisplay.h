// The display: a back buffer of the logical screen that Flip shows in the window, and the
// conversion of window points to logical ones.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/CGapiSurface.h"
#include "gfx/FrameDamage.h"

namespace platform {
class NativeWindow;
}

class CGapiDisplay {
public:
    static constexpr int kLogicalWidth = 240;
    static constexpr int kLogicalHeight = 320;

    // Once; a second call while open fails and keeps the first back buffer.
    std::uint32_t OpenDisplay(platform::NativeWindow* window, std::uint32_t flags,
                              int width = kLogicalWidth, int height = kLogicalHeight);
    bool IsOpen() const { return m_window != nullptr; }

    // Makes `surface` stand for the back buffer.
    std::uint32_t GetBackBuffer(CGapiSurface* surface);

    // Shows exactly the back buffer: the window gets only the parts that differ from the
    // picture it showed last, and nothing at all when none do.
    std::uint32_t Flip();
    // The window has lost its picture (it was exposed, resized or moved): the next Flip
    // shows the whole back buffer.
    void ShowWholeNext() { m_damage.Forget(); }
    // Whether a frame has been handed to the window.
    bool HasShown() const { return !m_damage.Kept().empty(); }
    // What the window shows now, as the display last handed it over.
    const std::vector<std::uint32_t>& Shown() const { return m_damage.Kept(); }

    // A client-area point in device pixels, converted in place to the logical screen.
    std::uint32_t DeviceToLogical(Point* point) const;

private:
    platform::NativeWindow* m_window = nullptr;
    // Shared with the surfaces bound to it, so none of them is ever left dangling.
    std::shared_ptr<std::uint32_t[]> m_buffer;
    int m_width = 0;
    int m_height = 0;
    FrameDamage m_damage;
};
