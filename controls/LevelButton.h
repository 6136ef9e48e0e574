// The radio group that chooses the level: selecting a button starts a new game at its
// level, also when it is the level in play.
#pragma once

#include <vector>

#include "controls/ToggleButton.h"

class LevelButton : public ToggleButton {
public:
    // Hidden and drawn without a colour key; joins g_levelButtons.
    LevelButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t selectedImage,
                std::uint32_t levelNumber);
    ~LevelButton() override;

    bool OnMouseDown(std::int32_t x, std::int32_t y) override;

    std::uint32_t m_levelNumber;
};

// The radio group in construction order; owns none of its buttons.
extern std::vector<LevelButton*> g_levelButtons;
