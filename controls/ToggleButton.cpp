/*
 * Flips the pressed flag on a hit, redraws, and keeps the flag through the release. The sound
 * switch builds on that flip and hands the new state to the host.
 */
#include "controls/ToggleButton.h"

#include "controls/ControlsHost.h"
#include "platform/Sound.h"
#include "res/SoundSlots.h"

bool ToggleButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!HitTest(x, y)) return false;
    if (Host().SoundOn()) platform::PlayWaveResource(kClickWaveResource);
    m_pressed = !m_pressed;
    Host().RenderFrame(false);
    return true;
}

bool ToggleButton::OnMouseUp(std::int32_t /*x*/, std::int32_t /*y*/) { return true; }

SoundToggleButton::SoundToggleButton(ControlsHost& host, Rect rect, std::uint32_t offImage, std::uint32_t onImage,
                                     bool visible, bool keyed, ColorRef colorKey)
    : ToggleButton(host, rect, offImage, onImage, visible, keyed, colorKey)
{
    m_pressed = true;
}

bool SoundToggleButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ToggleButton::OnMouseDown(x, y)) return false;
    // Must come after the toggle's own handling, which has flipped m_pressed and asked the old
    // sound state about the click.
    Host().SetSoundOn(m_pressed);
    HoldPress(100, [] {});
    return true;
}
