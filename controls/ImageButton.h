// The clickable picture every on-screen control is built on: pictures, visibility, the hit
// test, the pressed look and the click. The set of controls and its walks are ControlSet's.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "gfx/CGapiSurface.h"
#include "gfx/GapiTypes.h"

class ControlsHost;

inline constexpr ColorRef kControlColorKey = 0x00FF00FF;

class ImageButton {
public:
    // `rect` includes all four edges.
    ImageButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage, bool visible,
                bool keyed, ColorRef colorKey);
    virtual ~ImageButton() = default;
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton&) = delete;

    virtual void LoadImages();
    // Only the picture of the button as it stands, not pressed (all that a first frame
    // shows of it); LoadImages then loads the others.
    void LoadNormalImage();
    virtual bool HitTest(std::int32_t x, std::int32_t y) const;
    virtual void Draw();
    // True when the control took the press. The base shows the pressed picture, clicks
    // and redraws on a hit; subclasses act only after it returned true.
    virtual bool OnMouseDown(std::int32_t x, std::int32_t y);
    // The base ends the pressed look wherever the release happened.
    virtual bool OnMouseUp(std::int32_t x, std::int32_t y);
    // Whether the press just taken holds its pressed look before it acts (asked once: the
    // answer is forgotten). The rest of that press then waits behind the hold too.
    bool TakeHold() { return std::exchange(m_holding, false); }
    // Runs `rest` once the press's hold is over.
    void AfterHold(std::function<void()> rest);

    Rect m_rect;
    bool m_pressed = false;  // pressed; on, selected or open for the subclasses
    std::uint32_t m_normalImage;
    std::uint32_t m_pressedImage;
    bool m_keyed;
    ColorRef m_colorKey;
    bool m_visible;
    CGapiSurface m_normalSurface;
    CGapiSurface m_pressedSurface;

protected:
    ControlsHost& Host() const { return m_host; }
    // Blits `surface` at the rectangle's top-left corner, keyed when the control is.
    void Blit(const CGapiSurface& surface);
    // The pressed picture stays for `ms` milliseconds, nothing is taken meanwhile, then
    // `then` runs.
    void HoldPress(std::uint32_t ms, std::function<void()> then);

private:
    ControlsHost& m_host;
    bool m_holding = false;
};
