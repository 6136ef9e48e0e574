// What the game flow needs from whoever shows it: the window draws, sounds and asks for a
// name; the replay driver's view does none of that.
#pragma once

#include <cstdint>

class CGapiSurface;
class CGapiBitmapFont;

class GameView {
public:
    virtual ~GameView() = default;

    // Draws the whole frame and shows it.
    virtual void RenderFrame(bool noHighlights) = 0;
    // Milliseconds a frame stays shown before the next may come: what each frame of an
    // animation costs.
    virtual std::uint32_t FrameMs() const = 0;
    // Plays a sound slot; the flow has already asked the sound switch.
    virtual void PlaySlotSound(int slot) = 0;
    virtual CGapiSurface& BackBuffer() = 0;
    virtual const CGapiBitmapFont& Font() const = 0;

    // A game has ended and its final frame has been shown: the score may take a place in
    // the level's list. Called from a step of the flow; returns at once (a name asked for
    // comes in the loop that turns).
    virtual void OfferHighScore(std::uint32_t score, std::uint32_t level) = 0;

    // A panel (About, high scores) lies over the game: ticks only redraw.
    virtual bool PanelShown() const = 0;
};
