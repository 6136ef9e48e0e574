// What the board needs from the window that holds it: the score counter, the sound
// switch, the back buffer and the frame rendering. The rules see nothing else of it.
#pragma once

#include <cstdint>

#include "res/SoundSlots.h"

class CGapiSurface;

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // The score counter of the move (zeroes its clear counter).
    virtual void StartMove() = 0;
    // One clearing of `cells` distinct cells; may run the whole BONUS sequence.
    virtual void AddClear(std::uint32_t cells) = 0;

    virtual bool SoundOn() const = 0;
    virtual void PlaySlotSound(int slot) = 0;

    // Draws the whole frame and shows it. The animations move by the tick count and step
    // once a frame, so on a virtual clock a frame must let time pass (or they never end).
    virtual void RenderFrame(bool noHighlights) = 0;
    virtual CGapiSurface& BackBuffer() = 0;
};

