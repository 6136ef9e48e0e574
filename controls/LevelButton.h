// The radio group that chooses the level: selecting a button starts a new game at its
// level, also when it is the level in play.
#pragma once

#include <vector>

#include "controls/ToggleButton.h"

class LevelButton : public ToggleButton {
public:
    // Hidden and drawn without a colour key; alone in its group until it joins one.
    LevelButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t selectedImage,
                std::uint32_t levelNumber);

    // `group`, which must outlive the button, is its radio group (the button among them):
    // selecting one deselects the others.
    void JoinGroup(const std::vector<LevelButton*>& group) { m_group = &group; }

    bool OnMouseDown(std::int32_t x, std::int32_t y) override;

    std::uint32_t m_levelNumber;

private:
    const std::vector<LevelButton*>* m_group = nullptr;
};
