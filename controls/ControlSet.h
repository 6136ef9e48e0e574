// The window's seventeen controls, built from one table in the order that decides which
// control a press reaches first and which one is drawn on top, with the menus filled.
#pragma once

#include <memory>
#include <vector>

#include "controls/ActionButtons.h"
#include "controls/LevelButton.h"
#include "controls/MenuButton.h"
#include "controls/PauseButton.h"
#include "controls/ToggleButton.h"

class ControlsHost;

class ControlSet {
public:
    // Builds every control (they enter g_controls in this order), fills the menus and
    // selects level 1. Nothing is drawn or loaded: LoadControlImages follows at the first paint.
    explicit ControlSet(ControlsHost& host);
    // The controls leave g_controls, the last built first.
    ~ControlSet();
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // The controls in construction order; owned by m_owned.
    SoundToggleButton* m_soundToggle = nullptr;
    ExitButton* m_exitButton = nullptr;
    NewGameButton* m_newGameButton = nullptr;
    PauseButton* m_pauseToggle = nullptr;
    PauseButton* m_cornerPauseToggle = nullptr;
    LevelButton* m_levelButton1 = nullptr;
    LevelButton* m_levelButton2 = nullptr;
    LevelButton* m_levelButton3 = nullptr;
    HighScoreButton* m_highScoreButton1 = nullptr;
    HighScoreButton* m_highScoreButton2 = nullptr;
    HighScoreButton* m_highScoreButton3 = nullptr;
    AboutButton* m_aboutButton = nullptr;
    HelpButton* m_helpButton = nullptr;
    MenuButton* m_gameMenuButton = nullptr;
    MenuButton* m_levelMenuButton = nullptr;
    MenuButton* m_highScoreMenuButton = nullptr;
    MenuButton* m_helpMenuButton = nullptr;

private:
    std::vector<std::unique_ptr<ImageButton>> m_owned;
};
