// A menu tab along the bottom edge: a press on the tab opens it (the panel picture and its
// child buttons appear), and the next press anywhere closes it again.
#pragma once

#include <vector>

#include "controls/ImageButton.h"

class MenuButton : public ImageButton {
public:
    MenuButton(ControlsHost& host, Rect tabRect, Rect panelRect, std::uint32_t tabImage, std::uint32_t panelImage,
               bool visible, bool keyed, ColorRef colorKey);

    // Children must stand earlier in the control set than the menu, so that a press reaches
    // them before the menu closes and hides them.
    void AddChild(ImageButton* child) { m_children.push_back(child); }

    // Open: closes, wherever the press is, and takes it. Closed: opens on a tab hit with
    // the click; otherwise declines and draws nothing (each control shows its own change).
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
    // A release never closes a menu.
    bool OnMouseUp(std::int32_t x, std::int32_t y) override;

    std::vector<ImageButton*> m_children;  // shown while open; not owned
    Rect m_otherRect;  // the panel's rectangle while closed, the tab's while open

private:
    void SetOpen(bool open);
};
