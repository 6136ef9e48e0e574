// The game's six sound slots with the WAVE resource each one holds, named once for every
// layer that plays them, and the click that some controls play straight from the resources
// instead of from its slot. They are the game's resources, not the platform's: the platform
// only plays what it is given.
#pragma once

inline constexpr int kSoundClick = 1;      // a cell selected, a swap started, a control pressed
inline constexpr int kSoundBonus = 2;      // the BONUS sequence starts
inline constexpr int kSoundGameOver = 3;   // a game ends
inline constexpr int kSoundLanding = 4;    // falling shapes land
inline constexpr int kSoundExplosion = 5;  // explosions start
inline constexpr int kSoundSwapBack = 6;   // a swap is undone

// WAVE resource of the click, played directly by toggles, level buttons, opening menu tabs
// and the close boxes of the panels.
inline constexpr unsigned kClickWaveResource = 209;

// The WAVE resource of each slot, in the order the window loads them.
inline constexpr struct SoundSlotWave {
    unsigned id;
    int slot;
} kSoundSlotWaves[] = {{kClickWaveResource, kSoundClick}, {208, kSoundBonus},     {207, kSoundGameOver},
                       {199, kSoundLanding},               {206, kSoundExplosion}, {210, kSoundSwapBack}};
