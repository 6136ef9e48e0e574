// What the controls and the About panel need from their window: frame and back buffer, sound
// switch, pause and end state, game operations, level choice, the two panels, the pressed
// look's wait; nothing else.
#pragma once

#include <cstdint>
#include <functional>

class CGapiSurface;

class ControlsHost {
public:
    virtual ~ControlsHost() = default;

    virtual CGapiSurface& BackBuffer() = 0;
    // Draws the whole frame and shows it; the controls always ask for it with highlights.
    virtual void RenderFrame(bool noHighlights) = 0;

    virtual bool SoundOn() const = 0;
    virtual void SetSoundOn(bool on) = 0;
    // Plays a sound slot held in memory (the base press uses the click's slot).
    virtual void PlaySlotSound(int slot) = 0;

    virtual bool IsPaused() const = 0;
    // The time bar ran out or no move is left.
    virtual bool IsGameOver() const = 0;
    // Level 1: the time bar does not drain.
    virtual bool IsUntimed() const = 0;

    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // A new game at the current level; draws nothing.
    virtual void NewGame() = 0;
    // Makes `level` the level in play and loads its best stored score; starts no game.
    virtual void SelectLevel(std::uint32_t level) = 0;

    // Starts the time bar's tick timer unless it runs already.
    virtual void StartTimeBar() = 0;
    // Stops the hint timer; a hint already shown goes with it.
    virtual void StopHintTimer() = 0;

    virtual void ShowAbout() = 0;
    virtual void ShowHighScores(std::uint32_t level) = 0;

    // Nothing is taken for `ms` milliseconds, so the pressed picture stays on the screen,
    // then `then` runs; the handler that asks returns at once.
    virtual void Hold(std::uint32_t ms, std::function<void()> then) = 0;
};
