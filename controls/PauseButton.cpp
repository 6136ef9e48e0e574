/*
 * Adds a second pair of pictures to the base button and picks among the four at each draw, from
 * the host's paused state and the pressed flag. A press goes through the base first; pausing or
 * resuming waits for the end of the hold.
 */
#include "controls/PauseButton.h"

#include "controls/ControlsHost.h"

PauseButton::PauseButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage,
                         std::uint32_t pausedImage, std::uint32_t pausedPressedImage, bool visible)
    : ImageButton(host, rect, normalImage, pressedImage, visible, true, kControlColorKey),
      m_pausedImage(pausedImage),
      m_pausedPressedImage(pausedPressedImage)
{
}

void PauseButton::LoadImages()
{
    ImageButton::LoadImages();
    m_pausedPressedSurface.CreateSurface(m_pausedPressedImage, "PNG");
    // The key has to follow CreateSurface, which clears any earlier one.
    m_pausedPressedSurface.SetColorKey(m_colorKey);
    m_pausedSurface.CreateSurface(m_pausedImage, "PNG");
    m_pausedSurface.SetColorKey(m_colorKey);
}

void PauseButton::Draw()
{
    if (!m_visible) return;
    if (Host().IsPaused()) {
        Blit(m_pressed ? m_pausedPressedSurface : m_pausedSurface);
    } else {
        Blit(m_pressed ? m_pressedSurface : m_normalSurface);
    }
}

bool PauseButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    HoldPress(50, [this] {
        // Asked when the hold ends, not at the press, so a game that ended meanwhile is left
        // alone.
        if (Host().IsGameOver()) return;
        if (Host().IsPaused()) {
            Host().Resume();
        } else {
            Host().Pause();
        }
    });
    return true;
}
