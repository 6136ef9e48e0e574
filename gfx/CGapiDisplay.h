// The display: a back buffer of the logical screen that Flip shows in the window (composed
// from the frame's recorded drawing where it changed), and the conversion of window points
// to logical ones.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/CGapiSurface.h"
#include "gfx/DrawList.h"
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

    // A frame drawn into `backBuffer` (bound to this display) from now until Flip is recorded,
    // not drawn: Flip then composes it only where it can differ from the frame composed
    // before, which the back buffer keeps. What is drawn into it between frames is dropped:
    // each frame is drawn whole.
    void BeginFrame(CGapiSurface& backBuffer);

    // Shows exactly the back buffer: the window gets only the parts that differ from the
    // picture it showed last, and nothing at all when none do. After BeginFrame the frame is
    // composed first, and only the parts composed are compared.
    std::uint32_t Flip();
    // The window has lost its picture (it was exposed, resized or moved): the next Flip
    // shows the whole back buffer.
    void ShowWholeNext() { m_damage.Forget(); }
    // Whether a frame has been handed to the window.
    bool HasShown() const { return !m_damage.Kept().empty(); }
    // What the window shows now, as the display last handed it over.
    const std::vector<std::uint32_t>& Shown() const { return m_damage.Kept(); }

    // Pixels of the back buffer that the last Flip composed (0: it kept the whole picture).
    std::size_t ComposedPixels() const { return m_composedPixels; }
    // The last frame composed after BeginFrame drawn whole onto a black picture, as drawing it
    // without a kept picture would give: for tests, while what it was drawn from is unchanged.
    CGapiSurface ComposeWhole() const;

    // A client-area point in device pixels, converted in place to the logical screen.
    std::uint32_t DeviceToLogical(Point* point) const;

private:
    platform::NativeWindow* m_window = nullptr;
    // Shared with the surfaces bound to it, so none of them is ever left dangling.
    std::shared_ptr<std::uint32_t[]> m_buffer;
    int m_width = 0;
    int m_height = 0;
    FrameDamage m_damage;
    // The frame being drawn and the one the back buffer holds; the surface that records.
    DrawList m_drawing;
    DrawList m_composed;
    CGapiSurface* m_recording = nullptr;
    bool m_haveComposed = false;  // the back buffer holds m_composed
    std::vector<std::uint8_t> m_tiles;  // where the frame being shown may differ
    std::size_t m_composedPixels = 0;

    void Compose();
};
