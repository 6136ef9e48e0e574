// The window's seventeen controls, built from one table in the order that decides which
// control a press reaches first and which one is drawn on top, with the menus filled; the
// set owns them and the four walks over them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "controls/ActionButtons.h"
#include "controls/LevelButton.h"
#include "controls/MenuButton.h"
#include "controls/PauseButton.h"
#include "controls/ToggleButton.h"

class ControlsHost;

class ControlSet {
public:
    // Builds every control in the table's order, fills the menus and selects level 1.
    // Nothing is drawn or loaded: LoadControlImages follows at the first paint.
    explicit ControlSet(ControlsHost& host);
    // A set of other controls, walked in the order given; the members below stay null, and
    // a held press that no later control takes draws no frame of its own.
    explicit ControlSet(std::vector<std::unique_ptr<ImageButton>> controls);
    // The controls go the last built first.
    ~ControlSet();
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // LoadImages on every control, first to last, or on those from `first` up to `end` in
    // construction order; each control's pictures load once.
    void LoadControlImages();
    void LoadControlImages(std::size_t first, std::size_t end);
    // What a first frame draws of the controls: LoadImages on those shown pressed, the
    // normal picture of the others shown (of all of them shown when `paused`: a paused
    // button shows another). LoadControlImages then loads the rest.
    void LoadShownControlImages(bool paused);
    // Draw on every control, last to first, so earlier controls lie on top.
    void DrawControls();
    // Offers the press to every control that is visible when the walk reaches it, without
    // stopping at the first taker; true when any took it.
    bool DispatchMouseDown(std::int32_t x, std::int32_t y);
    // Offers the release to every control that is visible or pressed, so a control hidden
    // while pressed still loses its pressed look; true when any took it.
    bool DispatchMouseUp(std::int32_t x, std::int32_t y);

    // A key's press of `control`, hidden or not (its menu need not be open): the control
    // takes it at its centre as a click there, then a menu left open closes, once the
    // control's hold is over, as it does after a click on one of its buttons. The release
    // goes through DispatchMouseUp at PressPoint. False when the control is not in the set.
    bool PressControl(ImageButton& control);
    static Point PressPoint(const ImageButton& control);

    // Every control in construction order.
    std::span<const std::unique_ptr<ImageButton>> Controls() const { return m_owned; }
    // The level buttons' radio group, in construction order.
    const std::vector<LevelButton*>& LevelButtons() const { return m_levelButtons; }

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
    // Offers the press to the controls from `first` on.
    bool OfferMouseDown(std::size_t first, std::int32_t x, std::int32_t y);
    // Closes every open menu as a press outside it would.
    void CloseMenus(std::int32_t x, std::int32_t y);

    ControlsHost* m_host = nullptr;  // none for a set of other controls
    std::vector<bool> m_imagesLoaded;  // by control, in m_owned's order
    std::vector<std::unique_ptr<ImageButton>> m_owned;
    std::vector<LevelButton*> m_levelButtons;
};
