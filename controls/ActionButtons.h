// The buttons of the menus that run one action after their press: Exit, New, About,
// Index (the help document) and the three high score lists.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "controls/ImageButton.h"

// Ends the program with status 0 after the click and a 100 ms wait.
class ExitButton : public ImageButton {
public:
    using ImageButton::ImageButton;
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
};

class NewGameButton : public ImageButton {
public:
    using ImageButton::ImageButton;
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
};

class AboutButton : public ImageButton {
public:
    using ImageButton::ImageButton;
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;
};

// Opens the help document with the desktop's default application; when it is nowhere to be
// found, or cannot be opened, one line on standard error says so and the game goes on.
class HelpButton : public ImageButton {
public:
    HelpButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage, bool visible,
               bool keyed, ColorRef colorKey);
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;

    // Tried after the current folder: found where the game is installed at the first press
    // (nothing before the first frame needs them); tests set them.
    std::optional<std::vector<std::filesystem::path>> m_installedFolders;
};

class HighScoreButton : public ImageButton {
public:
    // Hidden and drawn without a colour key.
    HighScoreButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage,
                    std::uint32_t levelNumber);
    bool OnMouseDown(std::int32_t x, std::int32_t y) override;

    std::uint32_t m_levelNumber;
};
