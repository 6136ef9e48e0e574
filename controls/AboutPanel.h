// The framed About box over the middle of the screen. While shown it takes every press;
// only a press on the close box at the right end of its bottom edge hides it again.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/CGapiSurface.h"

class ControlsHost;

class AboutPanel {
public:
    // The close box, edges included.
    static constexpr Rect kCloseBox{215, 241, 229, 253};

    explicit AboutPanel(ControlsHost& host);
    ~AboutPanel() = default;
    AboutPanel(const AboutPanel&) = delete;
    AboutPanel& operator=(const AboutPanel&) = delete;

    void LoadImages();
    // Nothing while hidden; otherwise the see-through box and the eight pictures.
    void Draw();
    // Stops the hint timer, shows the panel and redraws.
    void Show();
    // False while hidden. Shown, every press is taken; one in the close box hides the
    // panel, clicks, and lets a timed game's bar run again unless paused or over.
    bool OnMouseDown(std::int32_t x, std::int32_t y);

    // Frame (top, left, right, bottom edge), emblem, three text strips.
    std::array<CGapiSurface, 8> m_pictures;
    bool m_visible = false;

private:
    ControlsHost& m_host;
};
