// The game's six sound slots, named once for every layer that plays them, and the click
// that some controls play straight from the resources instead of from its slot.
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
