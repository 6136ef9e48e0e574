// A button that pauses a running game and resumes a paused one; it shows Pause pictures
// while the game runs and Play pictures while it is paused.
#pragma once

#include "controls/ImageButton.h"

class PauseButton : public ImageButton {
public:
    // Keyed with magenta.
    PauseButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage,
                std::uint32_t pausedImage, std::uint32_t pausedPressedImage, bool visible);

    void LoadImages() override;
    void Draw() override;
    // After the pressed picture and the click, waits 50 ms; an ended game is neither
    // paused nor resumed.
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;

    std::uint32_t m_pausedImage;
    std::uint32_t m_pausedPressedImage;
    CGapiSurface m_pausedSurface;
    CGapiSurface m_pausedPressedSurface;
};
