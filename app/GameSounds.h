// The six sound effects the game plays most, found once in the embedded resources and
// played from memory by slot.
#pragma once

#include <array>
#include <span>

// Slots 1 to 6; slot 0 is never used.
extern std::array<std::span<const unsigned char>, 7> g_sounds;

// Finds WAVE resource `id` and keeps it in `slot`; a missing sound leaves the slot empty.
void LoadSound(unsigned id, int slot);

// Starts the slot's sound at once, cutting off one still playing; an empty slot is silent.
void PlaySlotSound(int slot);
