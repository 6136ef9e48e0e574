// What the time bar and the score counter need from their window: the frame, the BONUS,
// the end of a game, whether a tick drains, buffer, font.
#pragma once

class CGapiSurface;
class CGapiBitmapFont;

class GameHost {
public:
    virtual ~GameHost() = default;

    // Draws the whole frame and shows it.
    virtual void RenderFrame(bool noHighlights) = 0;
    // The BONUS sequence, run to its end while the bar that filled waits.
    virtual void RunBonus() = 0;
    // Ends the game; timeUp when the time bar ran out.
    virtual void GameOver(bool timeUp) = 0;
    // True while a tick must only redraw: the game is paused or over, or a panel (About,
    // high scores) is shown.
    virtual bool TickOnlyRedraws() const = 0;

    virtual CGapiSurface& BackBuffer() = 0;
    virtual const CGapiBitmapFont& Font() const = 0;
};
