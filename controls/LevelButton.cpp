#include "controls/LevelButton.h"

#include "controls/ControlsHost.h"

LevelButton::LevelButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t selectedImage,
                         std::uint32_t levelNumber)
    : ToggleButton(host, rect, normalImage, selectedImage, false, false, kControlColorKey), m_levelNumber(levelNumber)
{
}

bool LevelButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    // The toggle clicks and flips on a hit; the selection is then set outright, so a press
    // on the selected level leaves it selected.
    ToggleButton::OnMouseDown(x, y);
    if (!HitTest(x, y)) return false;
    m_pressed = true;
    if (m_group != nullptr) {
        for (LevelButton* other : *m_group) {
            if (other != this) other->m_pressed = false;
        }
    }
    Host().SelectLevel(m_levelNumber);
    Host().NewGame();
    Host().RenderFrame(false);
    return true;
}
