// What the high score screen needs from its window: the back buffer and font to draw with,
// the sound switch, the frame, and the hint timer that opening the screen stops.
#pragma once

class CGapiSurface;
class CGapiBitmapFont;

class ScoresHost {
public:
    virtual ~ScoresHost() = default;

    virtual CGapiSurface& BackBuffer() = 0;
    virtual const CGapiBitmapFont& Font() const = 0;
    virtual bool SoundOn() const = 0;
    // Draws the whole frame (the screen with it) and shows it.
    virtual void RenderFrame(bool noHighlights) = 0;
    // Stops the hint timer; a hint already shown goes with it.
    virtual void StopHintTimer() = 0;
};
