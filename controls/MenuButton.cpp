/*
 * Turns one control from tab to panel and back by trading two rectangles; the pressed flag tells
 * which is in use, and the child buttons' visibility follows it. Only presses change this state.
 */
#include "controls/MenuButton.h"

#include <utility>

#include "controls/ControlsHost.h"
#include "platform/Sound.h"
#include "res/SoundSlots.h"

MenuButton::MenuButton(ControlsHost& host, Rect tabRect, Rect panelRect, std::uint32_t tabImage,
                       std::uint32_t panelImage, bool visible, bool keyed, ColorRef colorKey)
    : ImageButton(host, tabRect, tabImage, panelImage, visible, keyed, colorKey), m_otherRect(panelRect)
{
}

void MenuButton::SetOpen(bool open)
{
    m_pressed = open;
    // This swap is right only when the state really changes: opening twice would bring the tab's
    // rectangle back, so OnMouseDown tests m_pressed first.
    std::swap(m_rect, m_otherRect);
    for (ImageButton* child : m_children) child->m_visible = open;
}

bool MenuButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (m_pressed) {
        SetOpen(false);  // closing is silent
        Host().RenderFrame(false);
        return true;
    }
    if (HitTest(x, y)) {
        if (Host().SoundOn()) platform::PlayWaveResource(kClickWaveResource);
        SetOpen(true);
        Host().RenderFrame(false);
        return true;
    }
    // A press elsewhere leaves this tab's look as it was: nothing of it to show.
    return false;
}

bool MenuButton::OnMouseUp(std::int32_t /*x*/, std::int32_t /*y*/) { return true; }
