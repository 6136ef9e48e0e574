// Buttons that hold an on/off state in their pressed flag: the plain toggle and the
// switch of the game's sound effects.
#pragma once

#include "controls/ImageButton.h"

class ToggleButton : public ImageButton {
public:
    using ImageButton::ImageButton;

    // Flips the state on a hit; the click plays only while the sound is on before the flip.
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
    // The state outlasts the release.
    bool OnMouseUp(std::int32_t x, std::int32_t y) override;
};

class SoundToggleButton : public ToggleButton {
public:
    // Starts on, as the window's sound switch does; the pressed picture is the on look.
    SoundToggleButton(ControlsHost& host, Rect rect, std::uint32_t offImage, std::uint32_t onImage, bool visible,
                      bool keyed, ColorRef colorKey);

    // Switching off clicks, switching on is silent; then the 100 ms wait.
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
};
