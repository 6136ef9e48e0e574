/*
 * Gives a button its two pictures, its press and release, and the wait that keeps it pressed.
 * OnMouseDown and OnMouseUp set or clear m_pressed before they ask the host for a frame, since
 * Draw picks the picture by that flag; HoldPress and AfterHold hand later work to the host.
 */
#include "controls/ImageButton.h"

#include "controls/ControlsHost.h"
#include "res/SoundSlots.h"

ImageButton::ImageButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage,
                         bool visible, bool keyed, ColorRef colorKey)
    : m_rect(rect),
      m_normalImage(normalImage),
      m_pressedImage(pressedImage),
      m_keyed(keyed),
      m_colorKey(colorKey),
      m_visible(visible),
      m_host(host)
{
}

void ImageButton::LoadImages()
{
    m_pressedSurface.CreateSurface(m_pressedImage, "PNG");
    m_pressedSurface.SetColorKey(m_colorKey);
    // The normal picture may be there already, loaded on its own for a first frame; it is not
    // loaded twice.
    if (m_normalSurface.IsEmpty()) LoadNormalImage();
}

void ImageButton::LoadNormalImage()
{
    m_normalSurface.CreateSurface(m_normalImage, "PNG");
    m_normalSurface.SetColorKey(m_colorKey);
}

bool ImageButton::HitTest(std::int32_t x, std::int32_t y) const
{
    return HitsRect(m_rect, x, y);
}

void ImageButton::Draw()
{
    if (!m_visible) return;
    Blit(m_pressed ? m_pressedSurface : m_normalSurface);
}

void ImageButton::Blit(const CGapiSurface& surface)
{
    m_host.BackBuffer().BltFast(m_rect.left, m_rect.top, &surface, nullptr, m_keyed ? GDBLTFAST_KEYSRC : 0, nullptr);
}

bool ImageButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!HitTest(x, y)) return false;
    m_pressed = true;
    if (m_host.SoundOn()) m_host.PlaySlotSound(kSoundClick);
    m_host.RenderFrame(false);
    return true;
}

bool ImageButton::OnMouseUp(std::int32_t /*x*/, std::int32_t /*y*/)
{
    // The position is ignored, so a release away from the button still ends the pressed look.
    m_pressed = false;
    m_host.RenderFrame(false);
    return true;
}

void ImageButton::HoldPress(std::uint32_t ms, std::function<void()> then)
{
    m_holding = true;
    m_host.Hold(ms, std::move(then));
}

// The wait is zero, so running after the held action rests on the host taking holds in the order
// asked.
void ImageButton::AfterHold(std::function<void()> rest) { m_host.Hold(0, std::move(rest)); }
