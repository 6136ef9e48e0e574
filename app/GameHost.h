// What the time bar and the score counter need from the window that holds them: the
// frame, the BONUS sequence, the end of a game, whether a tick may drain, the back buffer
// and the font. The window implements it beside the board's BoardHost.
#pragma once

class CGapiSurface;
class CGapiBitmapFont;

class GameHost {
public:
    virtual ~GameHost() = default;

    // Draws the whole frame and shows it (the same operation the board calls).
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
