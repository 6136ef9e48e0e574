// What a move reports to the game above the board while Board::Step plays it: the sounds
// it makes and its clearings, which the score counts (and which may fill the time bar).
#pragma once

#include <cstdint>

enum class BoardSound {
    Click,      // a swap starts
    SwapBack,   // a swap that formed nothing slides back
    Landing,    // falling shapes landed in a step
    Explosion,  // explosions start
};

struct BoardEvent {
    enum class Kind { Sound, Cleared };

    Kind kind = Kind::Sound;
    BoardSound sound = BoardSound::Click;  // Kind::Sound
    std::uint32_t cells = 0;               // Kind::Cleared: the distinct cells emptied
};
